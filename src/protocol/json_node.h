#pragma once

// Helpers shared by the JsonValue sources; not part of the public interface.

#include <json-c/json.h>

#include <memory>
#include <string>

#include "protocol/json_value.h"

namespace protocol::json_detail {

struct NodePut {
  void operator()(json_object* node) const;
};
// One owned reference to a node.
using NodeRef = std::unique_ptr<json_object, NodePut>;

// The program's type number of a node; null is a JSON null (empty).
JsonType NodeType(json_object* node);

bool IsContainer(json_object* node);

// Calls f(key, value) for each member of an object in insertion order; value is null for null.
template <typename F>
void ForEachMember(json_object* object, F&& f) {
  for (lh_entry* e = lh_table_head(json_object_get_object(object)); e != nullptr;
       e = lh_entry_next(e)) {
    f(static_cast<const char*>(lh_entry_k(e)), static_cast<json_object*>(lh_entry_v(e)));
  }
}

// A new node for a plain argument; null when json-c cannot hold it (allocation, size).
NodeRef MakeScalar(const JsonArg& value);
// The date or bytes held by a node of that type.
platform::DateTime DateOf(json_object* node);
JsonBytes BytesOf(json_object* node);

// A new container of the same kind holding one more reference to each member.
NodeRef ShallowCopy(json_object* container);
// Whether `target` is `from` or lies somewhere below it.
bool Reaches(json_object* from, json_object* target);

// Our compact print form of a node, appended to `out`.
void PrintNode(json_object* node, std::string& out);
// json-c's serializer hook for tagged nodes, so that json-c's printer gives our form too.
int SerializeTagged(json_object* node, printbuf* pb, int level, int flags);

}  // namespace protocol::json_detail
