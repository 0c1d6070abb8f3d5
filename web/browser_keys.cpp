// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/browser_keys.hpp"

#include <array>
#include <utility>

#include "console/cp437.hpp"

namespace web {
namespace {

// "Esc" and "Del" are the names older browsers give.
constexpr std::array<std::pair<std::string_view, int>, 5> kControlKeys{{
    {"Enter", 13},
    {"Escape", 27},
    {"Esc", 27},
    {"Backspace", 8},
    {"Tab", 9},
}};

// The PC's scan codes; with Num Lock off the browser already names the keypad's keys this way.
constexpr std::array<std::pair<std::string_view, int>, 20> kExtendedKeys{{
    {"ArrowUp", 72}, {"ArrowDown", 80}, {"ArrowLeft", 75}, {"ArrowRight", 77}, {"Home", 71},
    {"End", 79},     {"PageUp", 73},    {"PageDown", 81},  {"Insert", 82},     {"Delete", 83},
    {"F1", 59},      {"F2", 60},        {"F3", 61},        {"F4", 62},         {"F6", 64},
    {"F7", 65},      {"F8", 66},        {"F9", 67},        {"F10", 68},        {"Del", 83},
}};

// The one character of a key value, or nothing when the value is a key's name or empty.
std::optional<char32_t> SingleCharacter(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(utf8[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (utf8.size() != length) return std::nullopt;
  char32_t character = length == 1 ? lead : lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    character = character << 6 | (static_cast<unsigned char>(utf8[k]) & 0x3Fu);
  }
  return character;
}

}  // namespace

std::optional<console::KeyText> KeyOfBrowserKey(std::string_view key, Modifiers modifiers) {
  const std::optional<char32_t> character = SingleCharacter(key);
  const bool alt_graph = modifiers.control && modifiers.alt && character.has_value();
  if ((modifiers.control || modifiers.alt || modifiers.meta) && !alt_graph) return std::nullopt;
  if (modifiers.shift && key == "Tab") return std::nullopt;
  for (const auto& [name, code] : kControlKeys) {
    if (key == name) return console::KeyText(1, static_cast<char>(code));
  }
  for (const auto& [name, scan] : kExtendedKeys) {
    if (key == name) return console::KeyText{'\0', static_cast<char>(scan)};
  }
  if (!character) return std::nullopt;
  const int code = console::CodeOfGlyph(*character);
  // Control characters come from named keys; code 0 would read as an extended key.
  if (*character < 0x20 || *character == 0x7F || code <= 0) return std::nullopt;
  return console::KeyText(1, static_cast<char>(code));
}

}  // namespace web
