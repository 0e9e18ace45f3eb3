/*
 * Compares JSON values so that list entries can be found by a member. Bool, int, int64 and double
 * all count as numbers, and texts compare by content. FindElement scans an array with this
 * comparison.
 */
#include "handlers/json_match.h"

#include "handlers/handler_family.h"

namespace handlers {

namespace {

// Bools pass this test too, so a bool member is compared against a number through the same integer
// or double conversion.
bool IsNumber(int type) {
  return type == protocol::kJsonBool || type == protocol::kJsonDouble ||
         type == protocol::kJsonInt || type == protocol::kJsonInt64;
}

}  // namespace

bool ValuesEqual(const protocol::JsonValue& a, const protocol::JsonValue& b) {
  const int ta = protocol::JsonGetType(a);
  const int tb = protocol::JsonGetType(b);
  if (IsNumber(ta) && IsNumber(tb)) {
    // 64-bit ids beyond a double's exact range still tell apart.
    if (ta != protocol::kJsonDouble && tb != protocol::kJsonDouble) {
      return protocol::JsonAsInt64(a) == protocol::JsonAsInt64(b);
    }
    // If either side is a double, both are read as doubles. For example, int 3 against double 3.0
    // goes through NumbersEqual.
    return NumbersEqual(protocol::JsonAsDouble(a), protocol::JsonAsDouble(b));
  }
  if (ta == protocol::kJsonString && tb == protocol::kJsonString) {
    return protocol::JsonAsText(a) == protocol::JsonAsText(b);
  }
  return false;
}

int FindElement(const protocol::JsonValue& array, std::string_view key,
                const protocol::JsonValue& value) {
  const int n = protocol::JsonArrayLength(array);
  for (int i = 0; i < n; ++i) {
    if (ValuesEqual(protocol::JsonGetMember(protocol::JsonArrayElement(array, i), key), value)) {
      return i;
    }
  }
  return -1;
}

}  // namespace handlers
