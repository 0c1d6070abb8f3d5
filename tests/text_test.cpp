// SPDX-License-Identifier: GPL-2.0-or-later
// The text operations and the console's text order.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "console/fatal.hpp"
#include "console/text.hpp"

namespace {

using namespace console;

TEST(TextOrder, UnsignedCodesThenLength) {
  struct Case {
    std::string a, b;
    int sign;
  };
  const std::vector<Case> cases = {
      {"a", "a", 0},
      {"a", "b", -1},
      {"b", "a", 1},
      {"a", "ab", -1},
      {"", "a", -1},
      {"", "", 0},
      {"\x80", "a", 1},                  // codes above 127 count as large, not negative
      {std::string("\0H", 2), "A", -1},  // an extended key falls below every letter
      {"\xff", "\xfe", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    const int result = CompareTexts(c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
  }
}

TEST(TextOrder, RangeTestOfTheMenus) {
  EXPECT_TRUE(TextInRange("a", "a", "j"));
  EXPECT_TRUE(TextInRange("j", "a", "j"));
  EXPECT_FALSE(TextInRange("k", "a", "j"));
  EXPECT_FALSE(TextInRange("J", "a", "j"));
  EXPECT_FALSE(TextInRange("", "a", "j"));
  // A longer text that starts with the upper bound lies above it.
  EXPECT_FALSE(TextInRange("ja", "a", "j"));
}

TEST(TextOperations, Results) {
  EXPECT_EQ(CharacterOf(65), "A");
  EXPECT_EQ(CharacterOf(0), std::string(1, '\0'));
  EXPECT_EQ(CodeOf("\xc9x"), 201);
  EXPECT_EQ(Repeat(3, 205), "\xcd\xcd\xcd");
  EXPECT_EQ(Repeat(0, 205), "");
}

TEST(TextOperations, BadArgumentsAreFatal) {
  const std::vector<std::function<void()>> calls = {
      [] { CharacterOf(256); }, [] { CharacterOf(-1); }, [] { CodeOf(""); },
      [] { Repeat(-1, 32); },   [] { Repeat(1, 300); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    try {
      calls[i]();
      ADD_FAILURE() << "no error";
    } catch (const Fatal& error) {
      EXPECT_EQ(error.Message(), "Illegal function call");
    }
  }
}

}  // namespace
