#include "protocol/json_value.h"

#include <climits>
#include <utility>

#include "protocol/json_node.h"

namespace protocol {

using json_detail::NodeRef;

JsonValue::JsonValue(const JsonValue& other)
    : node_(json_object_get(other.node_)), error_(other.error_) {}

JsonValue::JsonValue(JsonValue&& other) noexcept
    : node_(std::exchange(other.node_, nullptr)), error_(std::exchange(other.error_, 0)) {}

JsonValue& JsonValue::operator=(const JsonValue& other) {
  // Taking the new reference first keeps self-assignment and assigning a member of the old
  // value safe.
  json_object* const old = node_;
  node_ = json_object_get(other.node_);
  error_ = other.error_;
  json_object_put(old);
  return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
  if (this != &other) {
    json_object* const old = node_;
    node_ = std::exchange(other.node_, nullptr);
    error_ = std::exchange(other.error_, 0);
    json_object_put(old);
  }
  return *this;
}

JsonValue::~JsonValue() { json_object_put(node_); }

JsonValue JsonValue::Adopt(json_object* node) {
  JsonValue v;
  v.node_ = node;
  return v;
}

JsonValue JsonValue::Error(int code) {
  JsonValue v;
  v.error_ = code != 0 ? code : -1;  // a zero code must still read as an error
  return v;
}

namespace {

JsonValue Share(json_object* node) { return JsonValue::Adopt(json_object_get(node)); }

bool IsType(const JsonValue& v, json_type type) {
  return v.error() == 0 && json_object_is_type(v.node(), type);
}

bool HasNul(std::string_view key) { return key.find('\0') != std::string_view::npos; }

// The node to store for an argument, or false when it must not be stored: json-c cannot hold
// it, or storing it in `container` would close a cycle (a cycle never frees and never prints).
bool ToNode(const JsonArg& value, json_object* container, NodeRef& out) {
  const auto* shared = std::get_if<JsonValue>(&value);
  if (shared == nullptr) {
    out = json_detail::MakeScalar(value);
    return out != nullptr;
  }
  json_object* const node = shared->error() != 0 ? nullptr : shared->node();
  if (node == nullptr) {
    out.reset();  // empty and error arguments store a JSON null
    return true;
  }
  if (container != nullptr && node == container) {
    out = json_detail::ShallowCopy(node);
    return out != nullptr;
  }
  if (container != nullptr && json_detail::IsContainer(node) &&
      json_detail::Reaches(node, container)) {
    return false;
  }
  out.reset(json_object_get(node));
  return true;
}

}  // namespace

void JsonNew(JsonValue& v) { v = JsonValue(); }

void JsonRelease(JsonValue& v) { v = JsonValue(); }

void JsonAssign(JsonValue& target, const JsonValue& source) {
  if (source.error() == 0) target = source;
}

int JsonGetType(const JsonValue& v) {
  return v.error() != 0 ? kJsonError : json_detail::NodeType(v.node());
}

bool JsonGetValue(const JsonValue& v, JsonPlain& out) {
  json_object* const node = v.node();
  switch (JsonGetType(v)) {
    case kJsonObject:
    case kJsonArray:
      return false;
    case kJsonError:
    case kJsonEmpty:
      out = int32_t{0};
      break;
    case kJsonBool:
      out = json_object_get_boolean(node) != 0;
      break;
    case kJsonDouble:
      out = json_object_get_double(node);
      break;
    case kJsonInt:
      out = json_object_get_int(node);
      break;
    case kJsonInt64:
      out = json_object_get_int64(node);
      break;
    case kJsonString:
      out = std::string(json_object_get_string(node), json_object_get_string_len(node));
      break;
    case kJsonDate:
      out = json_detail::DateOf(node);
      break;
    case kJsonBytes:
      out = json_detail::BytesOf(node);
      break;
  }
  return true;
}

int JsonSetMember(JsonValue& v, std::string_view key, const JsonArg& value) {
  // json-c keys end at the first NUL; such a key would silently become another key.
  if (HasNul(key)) return 0;
  json_object* container = IsType(v, json_type_object) ? v.node() : nullptr;
  NodeRef node;
  if (!ToNode(value, container, node)) return 0;
  if (container == nullptr) {
    NodeRef object(json_object_new_object());
    if (!object) return 0;
    container = object.get();
    v = JsonValue::Adopt(object.release());
  }
  const std::string name(key);
  // json-c would replace the value in place; the member must move to the end instead.
  json_object_object_del(container, name.c_str());
  if (json_object_object_add_ex(container, name.c_str(), node.get(),
                                JSON_C_OBJECT_ADD_KEY_IS_NEW) != 0) {
    return 0;
  }
  node.release();  // the object owns it now
  return 1;
}

JsonValue JsonGetMember(const JsonValue& v, std::string_view key) {
  json_object* member = nullptr;
  if (!IsType(v, json_type_object) || HasNul(key) ||
      !json_object_object_get_ex(v.node(), std::string(key).c_str(), &member)) {
    return {};
  }
  return Share(member);
}

std::vector<std::string> JsonMemberNames(const JsonValue& v) {
  std::vector<std::string> names;
  if (IsType(v, json_type_object)) {
    json_detail::ForEachMember(v.node(),
                               [&](const char* key, json_object*) { names.emplace_back(key); });
  }
  return names;
}

int JsonHasMember(const JsonValue& v, std::string_view key) {
  return JsonGetMember(v, key).node() != nullptr ? 1 : 0;
}

int JsonArrayLength(const JsonValue& v) {
  if (!IsType(v, json_type_array)) return 0;
  const size_t length = json_object_array_length(v.node());
  return length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
}

JsonValue JsonArrayElement(const JsonValue& v, int index) {
  if (index < 0 || index >= JsonArrayLength(v)) return {};
  return Share(json_object_array_get_idx(v.node(), static_cast<size_t>(index)));
}

void JsonArrayAppend(JsonValue& v, std::initializer_list<JsonArg> values) {
  json_object* array = IsType(v, json_type_array) ? v.node() : nullptr;
  // Every value is converted first, so a value that cannot be stored leaves the array as it
  // was, and a self-append copies the array as it was before this call.
  std::vector<NodeRef> nodes;
  nodes.reserve(values.size());
  for (const JsonArg& value : values) {
    NodeRef node;
    if (!ToNode(value, array, node)) return;
    nodes.push_back(std::move(node));
  }
  if (array == nullptr) {
    NodeRef fresh(json_object_new_array());
    if (!fresh) return;
    array = fresh.get();
    v = JsonValue::Adopt(fresh.release());
  }
  for (NodeRef& node : nodes) {
    if (json_object_array_add(array, node.get()) != 0) return;
    node.release();  // the array owns it now
  }
}

int JsonArrayDelete(JsonValue& v, int index) {
  if (index < 0 || index >= JsonArrayLength(v)) return 0;
  return json_object_array_del_idx(v.node(), static_cast<size_t>(index), 1) == 0 ? 1 : 0;
}

}  // namespace protocol
