// SPDX-License-Identifier: GPL-2.0-or-later
// The PC's keys that have no character of their own. The keyboard services report each as code 0
// followed by the key's scan code; that two-character text is the key text the screens see.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace console {

// A key text: empty, one character, or the character of code 0 followed by a scan code.
using KeyText = std::string;

// The scan codes of the extended keys.
namespace scan {
inline constexpr int kShiftTab = 15;
inline constexpr int kF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr int kF2 = 60;
inline constexpr int kF3 = 61;
inline constexpr int kF4 = 62;
inline constexpr int kF5 = 63;
inline constexpr int kF6 = 64;
inline constexpr int kF7 = 65;
inline constexpr int kF8 = 66;
inline constexpr int kF9 = 67;
inline constexpr int kF10 = 68;
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPageUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPageDown = 81;
inline constexpr int kInsert = 82;
inline constexpr int kDelete = 83;
inline constexpr int kF11 = 133;
inline constexpr int kF12 = 134;
}  // namespace scan

// The key text of an extended key.
inline KeyText ExtendedKey(int scan_code) {
  return KeyText{'\0', static_cast<char>(scan_code)};
}

// The extended keys by the short names that key scripts and readers use.
struct NamedExtendedKey {
  std::string_view name;
  int scan_code;
};
inline constexpr std::array<NamedExtendedKey, 22> kNamedExtendedKeys = {{
    {"Up", scan::kUp},       {"Down", scan::kDown},     {"Left", scan::kLeft},
    {"Right", scan::kRight}, {"Home", scan::kHome},     {"End", scan::kEnd},
    {"PgUp", scan::kPageUp}, {"PgDn", scan::kPageDown}, {"Ins", scan::kInsert},
    {"Del", scan::kDelete},  {"F1", scan::kF1},         {"F2", scan::kF2},
    {"F3", scan::kF3},       {"F4", scan::kF4},         {"F5", scan::kF5},
    {"F6", scan::kF6},       {"F7", scan::kF7},         {"F8", scan::kF8},
    {"F9", scan::kF9},       {"F10", scan::kF10},       {"F11", scan::kF11},
    {"F12", scan::kF12},
}};

}  // namespace console
