// SPDX-License-Identifier: GPL-2.0-or-later
#include <string>
#include <string_view>

#include "boxes/boxes.hpp"
#include "console/screen.hpp"
#include "reference/reference.hpp"

namespace reference {
namespace {

// Prints the metric prefixes as one table, from the largest factor to the smallest.
// ShowMetricPrefixes clears the screen, prints the header, goes through PrefixTable in its own
// order and waits once at the end. Sixteen rows under the header fit on one screen, so there is no
// page count.
struct Prefix {
  std::string_view name;
  // Held in the screen's character codes rather than UTF-8, so micro is a single byte and takes
  // one cell.
  std::string_view symbol;
  std::string_view factor;  // shown, never computed with
  std::string_view pronunciation;
};

// clang-format off
constexpr Prefix PrefixTable[] = {
    {"exa",   "E",    "10^18",  "ex'a"},
    {"peta",  "P",    "10^15",  "pet'a"},
    {"tera",  "T",    "10^12",  "ter'a"},
    {"giga",  "G",    "10^9",   "ji'ga"},
    {"mega",  "M",    "10^6",   "meg'a"},
    {"kilo",  "k",    "10^3",   "kil'o"},
    {"hecto", "h",    "10^2",   "hek'to"},
    {"deka",  "da",   "10",     "dek'a"},
    {"deci",  "d",    "10^-1",  "des'i"},
    {"centi", "c",    "10^-2",  "sen'ti"},
    {"milli", "m",    "10^-3",  "mil'i"},
    {"micro", "\xE6", "10^-6",  "mi'kro"},  // code page 437 code 230: µ
    {"nano",  "n",    "10^-9",  "nan'o"},
    {"pico",  "p",    "10^-12", "pe'co"},
    {"femto", "f",    "10^-15", "fem'to"},
    {"atto",  "a",    "10^-18", "at'to"},
};
// clang-format on

constexpr std::string_view kHeader =
    "                                  Multiplication                                    Prefix    "
    "  Abbreviation          Factor        Pronunciation                   "
    "=============================================================";

}  // namespace

shell::Next ShowMetricPrefixes(console::Screen& screen) {
  screen.ClearScreen();
  screen.PrintText(kHeader, true);
  for (const Prefix& prefix : PrefixTable) {
    screen.PrintText(std::string("     ").append(prefix.name));
    // Fixed columns keep the table straight for names of different lengths; the longest name ends
    // at column 10, well short of this one.
    screen.TabTo(22);
    screen.PrintText(prefix.symbol);
    screen.TabTo(39);
    screen.PrintText(prefix.factor);
    screen.TabTo(57);
    screen.PrintText(prefix.pronunciation, true);
  }
  boxes::PausePrompt(screen);
  return shell::Next::MainMenu;
}

}  // namespace reference
