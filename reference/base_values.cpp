// SPDX-License-Identifier: GPL-2.0-or-later
#include <string_view>

#include "boxes/boxes.hpp"
#include "console/fatal.hpp"
#include "console/numbers.hpp"
#include "console/screen.hpp"
#include "reference/listing_keys.hpp"
#include "reference/reference.hpp"

namespace reference {
namespace {

// Lists 0 to 255 in four number bases, one row a value. ShowBaseValues runs the loop and
// PrintValueRow builds each row, taking the binary text from the hexadecimal digits through
// PatternOf. One ListingKeys object serves the whole listing, since it carries the row timing and
// the keys kept for later pauses from one page to the next.
struct Nibble {
  char digit;  // hexadecimal
  std::string_view pattern;
};

// Holds capital letters only, so a digit above 9 is found only when it comes in upper case.
constexpr Nibble NibbleTable[] = {
    {'0', "0000"}, {'1', "0001"}, {'2', "0010"}, {'3', "0011"}, {'4', "0100"}, {'5', "0101"},
    {'6', "0110"}, {'7', "0111"}, {'8', "1000"}, {'9', "1001"}, {'A', "1010"}, {'B', "1011"},
    {'C', "1100"}, {'D', "1101"}, {'E', "1110"}, {'F', "1111"},
};

constexpr std::string_view kHeader =
    "          Binary      Octal       Decimal       Hexidecimal                               "
    "Base 2     Base 8       Base 10         Base 16                                "
    "==================================================";

// The first entry from index 0 upward whose digit matches.
std::string_view PatternOf(char digit) {
  for (const Nibble& nibble : NibbleTable) {
    if (nibble.digit == digit) return nibble.pattern;
  }
  // A search that runs past the last entry indexes beyond the table.
  console::FatalError(console::message::SubscriptOutOfRange, "ShowBaseValues");
}

void PrintValueRow(console::Screen& screen, float value) {
  console::Text hexadecimal = console::HexText(value);
  // Each hexadecimal digit gives four bits: 31 is 1F, hence 0001 and 1111. Below 16 there is one
  // digit, so 10 comes as A and is filled out to 00001010 and 0A.
  console::Text binary(PatternOf(hexadecimal.front()));
  if (hexadecimal.size() == 1) {
    binary.insert(0, 4, '0');
    hexadecimal.insert(0, 1, '0');
  } else {
    binary.append(PatternOf(hexadecimal.back()));
  }
  console::Text octal = console::OctalText(value);
  if (octal.size() < 3) octal.insert(0, 3 - octal.size(), '0');
  screen.TabTo(10);
  screen.PrintText(binary);
  screen.TabTo(24);
  screen.PrintText(octal);
  screen.TabTo(36);
  screen.PrintText(console::NumberToText(value));
  screen.TabTo(52);
  screen.PrintText(hexadecimal, true);
}

void DrawBaseValuesPause(console::Screen& screen) {
  boxes::DrawTitledPause(screen, 18, 24, 22, "Computer Base Values", 26);
}

}  // namespace

shell::Next ShowBaseValues(console::Screen& screen) {
  ListingKeys keys(screen);
  screen.ClearScreen();
  screen.PrintText(kHeader, true);
  float value = 0;
  while (value < 256) {
    PrintValueRow(screen, value);
    // Rows are counted from 1 here: value 13 gives 14 / 14 = 1, a whole number, and ends the first
    // page.
    const float pages = (value + 1) / 14;
    if (console::FloorValue(pages) == pages) {
      if (keys.EscAtPause([&] { DrawBaseValuesPause(screen); })) return shell::Next::MainMenu;
      screen.ClearScreen();
      screen.PrintText(kHeader, true);
    }
    value = value + 1;
    // The check of the row takes a key typed meanwhile: Esc leaves, any other is kept.
    if (keys.EscAfterRow()) return shell::Next::MainMenu;
  }
  // Eighteen full pages end at 251, so 252 to 255 still need their pause. Esc or not, the main
  // menu follows, so the result is not used.
  keys.EscAtPause([&] { DrawBaseValuesPause(screen); });
  return shell::Next::MainMenu;
}

}  // namespace reference
