// SPDX-License-Identifier: GPL-2.0-or-later
#include <string_view>

#include "boxes/boxes.hpp"
#include "console/numbers.hpp"
#include "console/screen.hpp"
#include "console/text.hpp"
#include "reference/listing_keys.hpp"
#include "reference/reference.hpp"

namespace reference {
namespace {

// Shows three character code listings through one routine, ShowCodeListing, which is driven by a
// CodeListing record; the public functions only choose the record. For each code it prints a row
// with PrintCodeRow, pauses through ListingPause when a page is full, and then starts a new page
// under the same header. A listing that Esc can leave takes its pauses and row checks from a
// ListingKeys object, which must last for the whole listing because it holds the row timing and
// the keys typed ahead.
struct ControlCode {
  std::string_view abbreviation;
  std::string_view description;
};

// In code order, 0 to 31.
constexpr ControlCode ControlCodeTable[] = {
    {"NUL", "Null"},
    {"SOH", "Start of heading"},
    {"STX", "Start of text"},
    {"ETX", "End of text"},
    {"EOT", "End of transmission"},
    {"ENQ", "Enquiry"},
    {"ACK", "Acknowledge"},
    {"BEL", "Bell"},
    {"BS", "Backspace"},
    {"HT", "Horizontal tab"},
    {"LF", "Line feed"},
    {"VT", "Vertical tab"},
    {"FF", "Form feed"},
    {"CR", "Carriage return"},
    {"SO", "Shift out"},
    {"SI", "Shift in"},
    {"DLE", "Data link escape"},
    {"DC1", "Device control 1"},
    {"DC2", "Device control 2"},
    {"DC3", "Device control 3"},
    {"DC4", "Device control 4"},
    {"NAK", "Negative acknowledge"},
    {"SYN", "Synchronous idle"},
    {"ETB", "Block"},
    {"CAN", "Cancel"},
    {"EM", "End of medium"},
    {"SUB", "Substitute"},
    {"ESCAPE", "Escape"},
    {"FS", "File separator"},
    {"GS", "Group separator"},
    {"RS", "Record separator"},
    {"US", "Unit separator"},
};

// What sets the three listings apart; their pages are built alike.
struct CodeListing {
  std::string_view header;  // one text, wrapped by the console onto rows 1 and 2
  // Codes are counted in float, which holds these small whole numbers exactly, so adding 1 and
  // comparing with end_code do not drift.
  float first_code;
  float end_code;         // the first code not listed
  // Chosen so that the first code counts as 1. In the ASCII listing 33 - 32 = 1 and 46 - 32 = 14,
  // so the first page ends after code 46; in the extended one 141 - 127 = 14 ends it. A changed
  // first_code needs a new offset, or the first page gets a different length.
  float page_offset;      // a page is full when code + page_offset is a multiple of 14
  std::string_view lead;  // the blanks before the decimal code
  int hexadecimal_column;
  // Turns A into 0A. It matters only for codes below 16, so the listings that start at 33 and 128
  // have two digits without it.
  bool two_digit_hexadecimal;
  int third_column;            // the abbreviation, or the character itself
  // Requires first_code 0 and an end_code of at most 32, because the table is read from its first
  // entry, one entry a code.
  bool control_names;          // abbreviation and description from ControlCodeTable
  std::string_view first_row;  // printed before the first code, once
  std::string_view last_row;   // printed after the last code
  // Also decides the pace: when false, neither the row check nor the pause goes through
  // ListingKeys, so the rows are not held to its print time.
  bool leaves_on_escape;
  int box_left;
  int box_width;
  std::string_view title;
  int title_column;
};

constexpr CodeListing kControlCodes = {
    .header =
        "     Decimal       Hexidecimal       ASCII                Description                "
        "=========================================================================",
    .first_code = 0,
    .end_code = 32,
    .page_offset = 1,
    .lead = "      ",
    .hexadecimal_column = 23,
    .two_digit_hexadecimal = true,
    .third_column = 38,
    .control_names = true,
    .first_row = "",
    .last_row = "",
    .leaves_on_escape = false,
    .box_left = 25,
    .box_width = 21,
    .title = "ASCII Control Codes",
    .title_column = 27,
};

// The space and DEL are not shown as characters: a fixed row before and after names them.
constexpr CodeListing kAsciiCodes = {
    .header =
        "      Decimal       Hexidecimal       ASCII                                           "
        "=====================================",
    .first_code = 33,
    .end_code = 127,
    .page_offset = -32,
    .lead = "       ",
    .hexadecimal_column = 25,
    .two_digit_hexadecimal = false,
    .third_column = 41,
    .control_names = false,
    .first_row = "        32              20            SPACE",
    .last_row = "        127             7F             DEL (Rubout)",
    .leaves_on_escape = true,
    .box_left = 28,
    .box_width = 13,
    .title = "ASCII Codes",
    .title_column = 30,
};

constexpr CodeListing kExtendedCodes = {
    .header =
        "      Decimal       Hexidecimal     IBM ASCII                                         "
        "=======================================",
    .first_code = 128,
    .end_code = 256,
    .page_offset = -127,
    .lead = "       ",
    .hexadecimal_column = 25,
    .two_digit_hexadecimal = false,
    .third_column = 41,
    .control_names = false,
    .first_row = "",
    .last_row = "",
    .leaves_on_escape = true,
    .box_left = 22,
    .box_width = 26,
    .title = "IBM ASCII Extended Codes",
    .title_column = 24,
};

// A null names selects the short row that ends in the character itself; otherwise the abbreviation
// and the description fill the row. In both cases the last text printed ends the line, which the
// next row relies on to start at the left edge.
void PrintCodeRow(console::Screen& screen, const CodeListing& listing, float code,
                  const ControlCode* names) {
  screen.PrintText(listing.lead);
  console::PrintNumber(screen, code);
  screen.TabTo(listing.hexadecimal_column);
  console::Text hexadecimal = console::HexText(code);
  if (listing.two_digit_hexadecimal && hexadecimal.size() == 1) hexadecimal.insert(0, 1, '0');
  screen.PrintText(hexadecimal);
  screen.TabTo(listing.third_column);
  if (names == nullptr) {
    screen.PrintText(console::CharacterOf(console::RoundToInteger(code)), true);
    return;
  }
  screen.PrintText(names->abbreviation);
  screen.TabTo(55);
  screen.PrintText(names->description, true);
}

// The pause after a page; false when an Esc taken there leaves the listing.
bool ListingPause(console::Screen& screen, const CodeListing& listing, ListingKeys& keys) {
  // Here the pause is drawn and waited for in a single call, and the answer is to go on whichever
  // key ended it.
  if (!listing.leaves_on_escape) {
    boxes::TitledPause(screen, 18, listing.box_left, listing.box_width, listing.title,
                       listing.title_column);
    return true;
  }
  // EscAtPause answers true for Esc, the opposite of what this function returns. It calls the
  // drawing code itself, after the last row has had its time, so the boxes cannot be drawn
  // beforehand.
  return !keys.EscAtPause([&] {
    boxes::DrawTitledPause(screen, 18, listing.box_left, listing.box_width, listing.title,
                           listing.title_column);
  });
}

shell::Next ShowCodeListing(console::Screen& screen, const CodeListing& listing) {
  ListingKeys keys(screen);
  screen.ClearScreen();
  screen.PrintText(listing.header, true);
  // Takes a row of its own outside the page count, so the first ASCII page has fifteen rows: 32
  // and then 33 to 46.
  if (!listing.first_row.empty()) screen.PrintText(listing.first_row, true);
  const ControlCode* next_names = ControlCodeTable;
  float code = listing.first_code;
  while (code < listing.end_code) {
    // The pointer moves on only when names are shown, in step with code, so code 7 gets the eighth
    // entry, BEL.
    const ControlCode* names = listing.control_names ? next_names++ : nullptr;
    PrintCodeRow(screen, listing, code, names);
    const float pages = (code + listing.page_offset) / 14;
    if (console::FloorValue(pages) == pages) {
      if (!ListingPause(screen, listing, keys)) return shell::Next::MainMenu;
      screen.ClearScreen();
      screen.PrintText(listing.header, true);
    }
    code = code + 1;
    // The check of the row takes a key typed meanwhile: Esc leaves, any other is kept.
    if (listing.leaves_on_escape && keys.EscAfterRow()) return shell::Next::MainMenu;
  }
  if (!listing.last_row.empty()) screen.PrintText(listing.last_row, true);
  // The last page is never a full one: the control codes leave 4 rows after two pages, the ASCII
  // codes 10 after six and the extended codes 2 after nine. If a listing's count were a multiple
  // of 14, the loop would already have paused and this would add a page without codes.
  ListingPause(screen, listing, keys);
  return shell::Next::MainMenu;
}

}  // namespace

shell::Next ShowControlCodes(console::Screen& screen) {
  return ShowCodeListing(screen, kControlCodes);
}

shell::Next ShowAsciiCodes(console::Screen& screen) {
  return ShowCodeListing(screen, kAsciiCodes);
}

shell::Next ShowExtendedCodes(console::Screen& screen) {
  return ShowCodeListing(screen, kExtendedCodes);
}

}  // namespace reference
