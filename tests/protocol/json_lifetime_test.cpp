/*
 * Checks that JsonValue holds json-c nodes by reference count. Watch hooks a node's userdata
 * delete callback so that each free adds one to freed_. Each test drops holders in turn to show a
 * node is freed exactly when its last holder goes.
 */
#include <json-c/json.h>

#include <utility>

#include "json_test_util.h"

namespace protocol {
namespace {

using testing::Parsed;

// Watches one untagged node: json-c calls the delete hook once the last reference is gone.
class JsonLifetime : public ::testing::Test {
 protected:
  void Watch(const JsonValue& v) {
    json_object_set_userdata(v.node(), &freed_,
                             [](json_object*, void* flag) { ++*static_cast<int*>(flag); });
  }
  // Raised by the hook each time a watched node is freed.
  int freed_ = 0;
};

TEST_F(JsonLifetime, NodeLivesWhileAnyHolderDoes) {
  JsonValue doc = Parsed(R"({"list":[{"id":1}]})");
  JsonValue list = JsonGetMember(doc, "list");
  JsonValue entry = JsonArrayElement(list, 0);
  Watch(entry);
  JsonValue other;
  JsonSetMember(other, "shared", entry);
  JsonValue copy = entry;

  // copy, entry and the member of other all refer to one node, so releasing four holders leaves it
  // alive through copy.
  JsonRelease(doc);
  JsonRelease(list);
  JsonRelease(entry);
  JsonRelease(other);
  EXPECT_EQ(freed_, 0);
  EXPECT_EQ(JsonToText(copy), R"({"id":1})");
  JsonRelease(copy);
  EXPECT_EQ(freed_, 1);
}

TEST_F(JsonLifetime, ReplacedAndOverwrittenValuesAreFreedOnce) {
  JsonValue v = Parsed(R"({"a":{"x":1}})");
  JsonValue a = JsonGetMember(v, "a");
  Watch(a);
  JsonRelease(a);
  // Overwriting member a drops the parent's reference, which is the last one because a was
  // released.
  JsonSetMember(v, "a", int32_t{1});
  EXPECT_EQ(freed_, 1);

  JsonValue w = Parsed("{}");
  Watch(w);
  // Parsing into w replaces its node and frees the old one.
  EXPECT_TRUE(JsonParse(w, "[]"));
  EXPECT_EQ(freed_, 2);
  JsonValue u = Parsed("{}");
  Watch(u);
  // Appending to an object replaces it with a new array node, which frees the watched object.
  JsonArrayAppend(u, {int32_t{1}});
  EXPECT_EQ(freed_, 3);
}

TEST_F(JsonLifetime, CopyMoveAndSelfAssignmentKeepCountsExact) {
  JsonValue v = Parsed(R"({"k":1})");
  Watch(v);
  JsonValue& alias = v;
  // Self-assignment and self-move must not release the node.
  v = alias;
  v = std::move(alias);
  JsonValue moved(std::move(v));
  EXPECT_EQ(v.node(), nullptr);
  EXPECT_EQ(JsonToText(moved), R"({"k":1})");

  JsonValue copy(moved);
  JsonValue assigned;
  assigned = copy;
  copy = JsonValue();
  moved = JsonValue::Error(3);
  EXPECT_EQ(JsonGetType(moved), kJsonError);
  EXPECT_EQ(freed_, 0);
  // copy and the old moved have already let go, so moving into assigned drops the watched node's
  // last holder.
  assigned = std::move(moved);
  EXPECT_EQ(freed_, 1);
  EXPECT_EQ(JsonGetType(assigned), kJsonError);
}

TEST_F(JsonLifetime, ReleaseAndNewLeaveAnEmptyVariable) {
  JsonValue failed;
  // The failed parse leaves a value that JsonRelease still clears to empty.
  JsonParse(failed, "{");
  JsonRelease(failed);
  EXPECT_EQ(JsonGetType(failed), kJsonEmpty);

  JsonValue v = Parsed("[1]");
  Watch(v);
  // JsonNew empties v and drops its reference, which frees the watched array.
  JsonNew(v);
  EXPECT_EQ(JsonGetType(v), kJsonEmpty);
  EXPECT_EQ(freed_, 1);
}

}  // namespace
}  // namespace protocol
