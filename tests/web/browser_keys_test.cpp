// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/browser_keys.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using web::KeyOfPageKey;

struct Case {
  char32_t character;
  int scan;
  std::optional<std::string> expected;
};

TEST(BrowserKeys, KeysAsThePcGivesThem) {
  const Case cases[] = {
      {U'a', 0, "a"},
      {U'A', 0, "A"},
      {U' ', 0, " "},
      {U'~', 0, "~"},
      // Enter, Escape and Backspace.
      {13, 0, "\r"},
      {27, 0, "\x1b"},
      {8, 0, "\b"},
      // The extended keys: Up, Delete, F10.
      {0, 72, std::string("\0H", 2)},
      {0, 83, std::string("\0S", 2)},
      {0, 68, std::string("\0D", 2)},
      // Typed characters of code page 437, and ones it lacks.
      {U'\u00e9', 0, "\x82"},  // é
      {U'\u00a3', 0, "\x9c"},  // £
      {U'\u263a', 0, "\x01"},  // ☺, the glyph of code 1
      {U'\u20ac', 0, std::nullopt},
      {U'\U0001F600', 0, std::nullopt},
      // No key of the page's gives these.
      {0, 0, std::nullopt},
      {9, 0, std::nullopt},
      {0x7F, 0, std::nullopt},
      {0, 256, std::nullopt},
      {0, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyOfPageKey(c.character, c.scan), c.expected)
        << "character " << static_cast<unsigned>(c.character) << " scan " << c.scan;
  }
}

}  // namespace
