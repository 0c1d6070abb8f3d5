// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/browser_keys.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using web::KeyOfBrowserKey;
using web::Modifiers;

struct Case {
  const char* key;
  Modifiers modifiers;
  std::optional<std::string> expected;
};

TEST(BrowserKeys, KeysAsThePcGivesThem) {
  const Modifiers none;
  const Modifiers shift{.shift = true};
  const Modifiers control{.control = true};
  const Modifiers alt_graph{.control = true, .alt = true};
  const Case cases[] = {
      {"a", none, "a"},
      {"A", shift, "A"},
      {"7", none, "7"},
      {" ", none, " "},
      {"Enter", none, "\r"},
      {"Escape", none, "\x1b"},
      {"Esc", none, "\x1b"},
      {"Backspace", none, "\b"},
      {"Tab", none, "\t"},
      {"ArrowUp", none, std::string("\0H", 2)},
      {"ArrowDown", shift, std::string("\0P", 2)},
      {"ArrowLeft", none, std::string("\0K", 2)},
      {"ArrowRight", none, std::string("\0M", 2)},
      {"Home", none, std::string("\0G", 2)},
      {"End", none, std::string("\0O", 2)},
      {"PageUp", none, std::string("\0I", 2)},
      {"PageDown", none, std::string("\0Q", 2)},
      {"Insert", none, std::string("\0R", 2)},
      {"Delete", none, std::string("\0S", 2)},
      {"F1", none, std::string("\0;", 2)},
      {"F10", none, std::string("\0D", 2)},
      // Typed characters of code page 437, and one it lacks.
      {"\xc3\xa9", none, "\x82"},            // é
      {"\xc2\xa3", shift, "\x9c"},           // £
      {"\xe2\x82\xac", none, std::nullopt},  // €
      {"@", alt_graph, "@"},
      // The browser's own keys.
      {"c", control, std::nullopt},
      {"r", control, std::nullopt},
      {"ArrowLeft", Modifiers{.alt = true}, std::nullopt},
      {"v", Modifiers{.meta = true}, std::nullopt},
      {"F5", none, std::nullopt},
      {"F11", none, std::nullopt},
      {"F12", none, std::nullopt},
      {"Tab", shift, std::nullopt},
      // Keys with no character of their own.
      {"Shift", shift, std::nullopt},
      {"Dead", none, std::nullopt},
      {"Unidentified", none, std::nullopt},
      {"", none, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyOfBrowserKey(c.key, c.modifiers), c.expected) << "key " << c.key;
  }
}

}  // namespace
