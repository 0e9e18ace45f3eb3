/*
 * Parsed gives tests a one-call parse that records a failure, without stopping the test, when the
 * text is not JSON.
 */
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "protocol/json_value.h"

namespace protocol::testing {

inline JsonValue Parsed(std::string_view text) {
  JsonValue v;
  EXPECT_TRUE(JsonParse(v, text)) << text;
  return v;
}

}  // namespace protocol::testing
