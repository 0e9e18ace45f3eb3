#pragma once

#include <string_view>

#include "protocol/json_value.h"

namespace handlers {

// Two members equal as values: numbers of any kind within 1e-7, texts by their bytes;
// anything else never matches.
bool ValuesEqual(const protocol::JsonValue& a, const protocol::JsonValue& b);

// The index of the first element of an array whose member `key` equals `value`; -1 when none.
int FindElement(const protocol::JsonValue& array, std::string_view key,
                const protocol::JsonValue& value);

}  // namespace handlers
