/*
 * Turns a script of typed text and bracketed key names into the key texts the console takes. The
 * parser walks the script once, looks each name up in a fixed table and builds two-byte texts for
 * extended keys; the first unknown or unclosed name ends it with an error and no keys.
 */
#include "window/key_script.hpp"

#include <array>
#include <utility>

namespace window {
namespace {

struct NamedKey {
  std::string_view name;
  int code;  // a character's code, or 256 + the scan code of an extended key
};

// Lies above every one-byte code, so one int tells the kinds apart: 72 is the letter H, 256 + 72 =
// 328 is Up.
constexpr int kExtended = 256;

// Keep the size equal to the entries: a spare one would have an empty name, which <> would match.
constexpr std::array<NamedKey, 28> kNamedKeys = {{
    {"Enter", 13},
    {"Esc", 27},
    {"Backspace", 8},
    {"Tab", 9},
    {"lt", '<'},
    {"Up", kExtended + 72},
    {"Down", kExtended + 80},
    {"Left", kExtended + 75},
    {"Right", kExtended + 77},
    {"Home", kExtended + 71},
    {"End", kExtended + 79},
    {"PgUp", kExtended + 73},
    {"PgDn", kExtended + 81},
    {"Ins", kExtended + 82},
    {"Del", kExtended + 83},
    {"F1", kExtended + 59},
    {"F2", kExtended + 60},
    {"F3", kExtended + 61},
    {"F4", kExtended + 62},
    {"F5", kExtended + 63},
    {"F6", kExtended + 64},
    {"F7", kExtended + 65},
    {"F8", kExtended + 66},
    {"F9", kExtended + 67},
    {"F10", kExtended + 68},
    {"F11", kExtended + 133},
    {"F12", kExtended + 134},
    {"Space", ' '},
}};

}  // namespace

console::KeyText ExtendedKey(int scan_code) {
  console::KeyText key(1, '\0');
  key.push_back(static_cast<char>(scan_code));
  return key;
}

std::optional<std::vector<console::KeyText>> ParseKeyScript(std::string_view script,
                                                            std::string& error) {
  std::vector<console::KeyText> keys;
  for (std::size_t at = 0; at < script.size(); ++at) {
    if (script[at] != '<') {
      keys.emplace_back(1, script[at]);
      continue;
    }
    const std::size_t close = script.find('>', at);
    const std::string_view name =
        script.substr(at + 1, close == std::string_view::npos ? close : close - at - 1);
    const NamedKey* found = nullptr;
    for (const NamedKey& key : kNamedKeys) {
      // Without a closing bracket nothing matches, even if the rest of the script spells a key's
      // name.
      if (close != std::string_view::npos && key.name == name) found = &key;
    }
    if (found == nullptr) {
      error = "no key is named <";
      error.append(name);
      if (close != std::string_view::npos) error.push_back('>');
      error.append(" (write <lt> for the character <)");
      return std::nullopt;
    }
    keys.push_back(found->code >= kExtended ? ExtendedKey(found->code - kExtended)
                                            : console::KeyText(1, static_cast<char>(found->code)));
    // The loop's own step then passes the bracket: in "a<Up>b", at goes from 1 to 4, and b is read
    // next.
    at = close;
  }
  return keys;
}

}  // namespace window
