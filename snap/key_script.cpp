// SPDX-License-Identifier: GPL-2.0-or-later
#include "snap/key_script.hpp"

#include <array>
#include <utility>

#include "console/keys.hpp"

namespace snap {
namespace {

// The keys with a character that a script names.
struct NamedCharacter {
  // Held without the angle brackets and matched exactly, capitals included: "enter" is not found.
  std::string_view name;
  char code;
};

constexpr std::array<NamedCharacter, 6> kNamedCharacters = {{
    {"Enter", 13},
    {"Esc", 27},
    {"Backspace", 8},
    {"Tab", 9},
    {"lt", '<'},
    {"Space", ' '},
}};

// The key a script names, or nothing.
std::optional<console::KeyText> NamedKey(std::string_view name) {
  for (const NamedCharacter& key : kNamedCharacters) {
    // A key with a character is a text of that one character; the extended keys below are built
    // from their scan codes instead.
    if (key.name == name) return console::KeyText(1, key.code);
  }
  for (const console::NamedExtendedKey& key : console::kNamedExtendedKeys) {
    if (key.name == name) return console::ExtendedKey(key.scan_code);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<console::KeyText>> ParseKeyScript(std::string_view script,
                                                            std::string& error) {
  std::vector<console::KeyText> keys;
  for (std::size_t at = 0; at < script.size(); ++at) {
    if (script[at] != '<') {
      // A ">" outside a name also comes here and is typed as itself.
      keys.emplace_back(1, script[at]);
      continue;
    }
    const std::size_t close = script.find('>', at);
    // With no closing bracket the name runs to the end of the script, for use in the message.
    const std::string_view name =
        script.substr(at + 1, close == std::string_view::npos ? close : close - at - 1);
    // An unclosed name is refused even when it is a known one, so "<Esc" fails.
    const std::optional<console::KeyText> found =
        close == std::string_view::npos ? std::nullopt : NamedKey(name);
    if (!found) {
      error = "no key is named <";
      error.append(name);
      if (close != std::string_view::npos) error.push_back('>');
      error.append(" (write <lt> for the character <)");
      // One bad name rejects the whole script; the keys already read are dropped.
      return std::nullopt;
    }
    keys.push_back(*found);
    // The loop's own step then moves past the bracket: in "i<Up>1" the name opens at 1 and closes
    // at 4, and reading resumes at 5.
    at = close;
  }
  return keys;
}

}  // namespace snap
