/*
 * Builds and inspects raw json-c nodes and adds kinds json-c lacks: separate 32- and 64-bit
 * integers, dates and byte strings. Such nodes are plain int or string nodes whose userdata points
 * at one of four static tag chars. The tag is set together with the SerializeTagged serializer,
 * and NodeType reads it back to report the added kind. NodeRef owns one reference and lets it go
 * through NodePut. ShallowCopy makes containers that share their children, and Reaches tells
 * whether a node lies anywhere under another.
 */
#include "protocol/json_node.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace protocol::json_detail {

namespace {

// json-c knows one integer type and neither dates nor bytes: such nodes carry the address of
// one of these as their userdata, which survives any sharing of the node.
char tag_int32;
char tag_int64;
char tag_date;
char tag_bytes;

// Only the address is compared, so the values held in the tag chars never matter.
bool HasTag(json_object* node, const char& tag) {
  return json_object_get_userdata(node) == static_cast<const void*>(&tag);
}

// Takes ownership of node even when it is null. The tag is static, so no free function is given
// for it.
NodeRef Tagged(json_object* node, char& tag) {
  NodeRef ref(node);
  if (ref) json_object_set_serializer(ref.get(), &SerializeTagged, &tag, nullptr);
  return ref;
}

NodeRef NewString(const char* data, size_t size) {
  // json-c takes an int length, so a longer text gives null.
  if (size > static_cast<size_t>(INT_MAX)) return nullptr;
  return NodeRef(json_object_new_string_len(data, static_cast<int>(size)));
}

// Dates are copied as raw bytes in and out of string nodes, which needs a trivially copyable type.
static_assert(std::is_trivially_copyable_v<platform::DateTime>);

}  // namespace

// Drops one reference; json-c frees the node when its count reaches zero.
void NodePut::operator()(json_object* node) const { json_object_put(node); }

JsonType NodeType(json_object* node) {
  if (node == nullptr) return kJsonEmpty;
  switch (json_object_get_type(node)) {
    case json_type_boolean:
      return kJsonBool;
    case json_type_double:
      return kJsonDouble;
    case json_type_int: {
      // Tags are checked first, so a value made as int64 stays kJsonInt64 even when it is small.
      if (HasTag(node, tag_int32)) return kJsonInt;
      if (HasTag(node, tag_int64)) return kJsonInt64;
      const int64_t value = json_object_get_int64(node);
      // Untagged integers are sorted by value: 5 is kJsonInt, while -1 and 2147483647 are
      // kJsonInt64.
      return value >= 0 && value <= 2147483646 ? kJsonInt : kJsonInt64;
    }
    case json_type_object:
      return kJsonObject;
    case json_type_array:
      return kJsonArray;
    case json_type_string:
      if (HasTag(node, tag_date)) return kJsonDate;
      if (HasTag(node, tag_bytes)) return kJsonBytes;
      return kJsonString;
    case json_type_null:
      break;
  }
  return kJsonEmpty;
}

bool IsContainer(json_object* node) {
  return json_object_is_type(node, json_type_object) || json_object_is_type(node, json_type_array);
}

NodeRef MakeScalar(const JsonArg& value) {
  struct Maker {
    NodeRef operator()(bool b) const { return NodeRef(json_object_new_boolean(b ? 1 : 0)); }
    // The tag keeps a negative 32-bit value as kJsonInt, which the untagged rule in NodeType would
    // not.
    NodeRef operator()(int32_t i) const { return Tagged(json_object_new_int(i), tag_int32); }
    NodeRef operator()(int64_t i) const { return Tagged(json_object_new_int64(i), tag_int64); }
    NodeRef operator()(double d) const { return NodeRef(json_object_new_double(d)); }
    NodeRef operator()(std::string_view s) const { return NewString(s.data(), s.size()); }
    NodeRef operator()(const platform::DateTime& t) const {
      // The fields are kept as given, so reading the date back gives exactly what was set.
      char raw[sizeof t];
      std::memcpy(raw, &t, sizeof t);
      // If NewString fails, the null passes through Tagged, which then tags nothing.
      return Tagged(NewString(raw, sizeof raw).release(), tag_date);
    }
    NodeRef operator()(const JsonBytes& b) const {
      return Tagged(NewString(reinterpret_cast<const char*>(b.data()), b.size()).release(),
                    tag_bytes);
    }
    // A JsonValue argument makes no scalar; the caller gets null.
    NodeRef operator()(const JsonValue&) const { return nullptr; }
  };
  return std::visit(Maker{}, value);
}

platform::DateTime DateOf(json_object* node) {
  platform::DateTime t;
  // A string of any other length leaves t as its default construction made it.
  if (json_object_get_string_len(node) == static_cast<int>(sizeof t)) {
    std::memcpy(&t, json_object_get_string(node), sizeof t);
  }
  return t;
}

JsonBytes BytesOf(json_object* node) {
  const auto* data = reinterpret_cast<const uint8_t*>(json_object_get_string(node));
  // The length comes from json-c, not from a terminator, so the bytes may include zeros.
  return JsonBytes(data, data + json_object_get_string_len(node));
}

NodeRef ShallowCopy(json_object* container) {
  if (json_object_is_type(container, json_type_array)) {
    const size_t length = json_object_array_length(container);
    // Only the capacity hint is clamped to INT_MAX; the loop still adds every element.
    NodeRef copy(json_object_new_array_ext(static_cast<int>(std::min<size_t>(length, INT_MAX))));
    if (!copy) return nullptr;
    for (size_t i = 0; i < length; ++i) {
      // Each child gets one more reference, so the copy shares its children with the original.
      NodeRef element(json_object_get(json_object_array_get_idx(container, i)));
      if (json_object_array_add(copy.get(), element.get()) != 0) return nullptr;
      element.release();  // the array owns it now
    }
    return copy;
  }
  NodeRef copy(json_object_new_object());
  if (!copy) return nullptr;
  bool ok = true;
  ForEachMember(container, [&](const char* key, json_object* value) {
    NodeRef member(json_object_get(value));
    if (ok && json_object_object_add_ex(copy.get(), key, member.get(),
                                        JSON_C_OBJECT_ADD_KEY_IS_NEW) == 0) {
      member.release();
    } else {
      // After the first failure, the remaining members are released without being added, and the
      // copy is dropped.
      ok = false;
    }
  });
  return ok ? std::move(copy) : nullptr;
}

bool Reaches(json_object* from, json_object* target) {
  // Iterative, and each shared node is visited once, so wide or shared trees stay linear.
  std::vector<json_object*> pending{from};
  std::unordered_set<json_object*> seen;
  while (!pending.empty()) {
    json_object* node = pending.back();
    pending.pop_back();
    // Compared before the container test, so a scalar target is found too, and from == target is
    // true.
    if (node == target) return true;
    // A node already expanded is not expanded again, which also ends the walk on a cycle.
    if (!IsContainer(node) || !seen.insert(node).second) continue;
    if (json_object_is_type(node, json_type_array)) {
      const size_t length = json_object_array_length(node);
      for (size_t i = 0; i < length; ++i) pending.push_back(json_object_array_get_idx(node, i));
    } else {
      ForEachMember(node, [&](const char*, json_object* value) { pending.push_back(value); });
    }
  }
  return false;
}

}  // namespace protocol::json_detail
