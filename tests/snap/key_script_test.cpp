// SPDX-License-Identifier: GPL-2.0-or-later
#include "snap/key_script.hpp"

#include <gtest/gtest.h>

#include "console/keys.hpp"

namespace {

using Keys = std::vector<console::KeyText>;

// The scan codes are the PC keyboard's, written out here to hold the key names to them.
console::KeyText Extended(int scan) {
  return console::ExtendedKey(scan);
}

// An ordinary character becomes a key of its own and a name in angle brackets becomes one key, so
// "10<Enter>" gives three. In "<lt>>" the name gives "<", and the ">" left over, with no name
// open, stands for itself.
TEST(KeyScriptTest, CharactersAndNamedKeys) {
  const struct {
    const char* script;
    Keys keys;
  } cases[] = {
      {"", {}},
      {"ai1", {"a", "i", "1"}},
      {"10<Enter>", {"1", "0", "\r"}},
      {"<Esc><Backspace><Tab><Space>", {"\x1b", "\b", "\t", " "}},
      {"<Up><Down><Left><Right>", {Extended(72), Extended(80), Extended(75), Extended(77)}},
      {"<Home><End><PgUp><PgDn><Ins><Del>",
       {Extended(71), Extended(79), Extended(73), Extended(81), Extended(82), Extended(83)}},
      {"<F1><F10><F11><F12>", {Extended(59), Extended(68), Extended(133), Extended(134)}},
      {"<F2><F3><F4><F5><F6><F7><F8><F9>",
       {Extended(60), Extended(61), Extended(62), Extended(63), Extended(64), Extended(65),
        Extended(66), Extended(67)}},
      {"<lt>>", {"<", ">"}},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto keys = snap::ParseKeyScript(c.script, error);
    // Stops here on a refusal, since the next line reads the optional's value.
    ASSERT_TRUE(keys.has_value()) << c.script << ": " << error;
    EXPECT_EQ(*keys, c.keys) << c.script;
  }
  // An extended key is a zero byte and then the scan code: 72 is 'H'. The length is given because
  // a string built from the bare literal would end at the zero.
  EXPECT_EQ(Extended(72), std::string("\0H", 2));
}

// The message quotes the script from "<" to its ">", or to the end when none follows: "1 < 2" is
// refused as "< 2". Names are matched by case, so <enter> is unknown though <Enter> is a key.
TEST(KeyScriptTest, UnknownOrUnclosedNamesAreRefused) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"a<Enterr>", "no key is named <Enterr> (write <lt> for the character <)"},
      {"1 < 2", "no key is named < 2 (write <lt> for the character <)"},
      {"<enter>", "no key is named <enter> (write <lt> for the character <)"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(snap::ParseKeyScript(c.script, error).has_value()) << c.script;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
