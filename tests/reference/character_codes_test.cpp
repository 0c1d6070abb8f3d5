// SPDX-License-Identifier: GPL-2.0-or-later
// The three character code listings: their rows, pages and pauses, and the Esc of the last two.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/cp437.hpp"
#include "console/screen.hpp"
#include "reference/reference.hpp"
#include "support/fakes.hpp"

namespace {

using shell::Next;
using shell::ScreenRoutine;
using testing_support::AtPauses;
using testing_support::Console;
using testing_support::Placed;
using testing_support::RowTrimmed;
using testing_support::ScriptedKeys;
using testing_support::ScriptExhausted;

// Checks three code listings through their common ScreenRoutine signature, so that the same tables
// of cases and the same loops serve them all. AtPause runs a listing with one key too few, which
// makes it throw ScriptExhausted at the wanted pause with the page still on the screen. The
// listings differ in how they treat keys: the ASCII and extended ones check for a key at each row
// and leave on Esc, while the control codes take keys at their pauses alone, where Esc is like any
// other key.
std::unique_ptr<Console> AtPause(ScreenRoutine listing, int pause) {
  auto c = std::make_unique<Console>();
  AtPauses(c->keys, pause - 1);
  EXPECT_THROW(listing(c->screen), ScriptExhausted);
  EXPECT_EQ(c->keys.waits, pause);
  return c;
}

TEST(CodeListings, Rows) {
  struct Case {
    ScreenRoutine listing;
    int page;
    int row;
    std::string text;
  };
  const auto control = reference::ShowControlCodes;
  const auto ascii = reference::ShowAsciiCodes;
  const auto extended = reference::ShowExtendedCodes;
  // Codes start at row 3, 14 to a page, except that the first ASCII page holds 15, from 32 to 46.
  // From its second page on, an ASCII row therefore holds 47 + (page - 2) * 14 + row - 3: page 5,
  // row 14 gives 47 + 42 + 11 = 100. An extended row holds 128 + (page - 1) * 14 + row - 3, so
  // page 6, row 10 gives 205. Single characters stand at column 41, but the names for 32 and 127
  // begin further left. Extended characters are written as their code page 437 bytes.
  const std::vector<Case> cases = {
      {control, 1, 3, Placed({{8, "0"}, {23, "00"}, {38, "NUL"}, {55, "Null"}})},
      {control, 1, 16, Placed({{8, "13"}, {23, "0D"}, {38, "CR"}, {55, "Carriage return"}})},
      {control, 2, 3, Placed({{8, "14"}, {23, "0E"}, {38, "SO"}, {55, "Shift out"}})},
      {control, 2, 12, Placed({{8, "23"}, {23, "17"}, {38, "ETB"}, {55, "Block"}})},
      {control, 2, 16, Placed({{8, "27"}, {23, "1B"}, {38, "ESCAPE"}, {55, "Escape"}})},
      {control, 3, 6, Placed({{8, "31"}, {23, "1F"}, {38, "US"}, {55, "Unit separator"}})},
      {ascii, 1, 3, Placed({{9, "32"}, {25, "20"}, {39, "SPACE"}})},
      {ascii, 1, 4, Placed({{9, "33"}, {25, "21"}, {41, "!"}})},
      {ascii, 1, 17, Placed({{9, "46"}, {25, "2E"}, {41, "."}})},
      {ascii, 2, 3, Placed({{9, "47"}, {25, "2F"}, {41, "/"}})},
      {ascii, 5, 14, Placed({{9, "100"}, {25, "64"}, {41, "d"}})},
      {ascii, 7, 12, Placed({{9, "126"}, {25, "7E"}, {41, "~"}})},
      {ascii, 7, 13, Placed({{9, "127"}, {25, "7F"}, {40, "DEL (Rubout)"}})},
      {extended, 1, 3, Placed({{9, "128"}, {25, "80"}, {41, "\x80"}})},   // Ç
      {extended, 1, 16, Placed({{9, "141"}, {25, "8D"}, {41, "\x8D"}})},  // ì
      {extended, 2, 3, Placed({{9, "142"}, {25, "8E"}, {41, "\x8E"}})},   // Ä
      {extended, 6, 10, Placed({{9, "205"}, {25, "CD"}, {41, "\xCD"}})},  // ═
      {extended, 10, 3, Placed({{9, "254"}, {25, "FE"}, {41, "\xFE"}})},  // ■
      {extended, 10, 4, Placed({{9, "255"}, {25, "FF"}, {41, "\xFF"}})},  // no-break space
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    const auto c = AtPause(test.listing, test.page);
    EXPECT_EQ(RowTrimmed(c->screen, test.row), test.text);
  }
}

TEST(CodeListings, PagesEndInTheirTitledPauses) {
  struct Case {
    ScreenRoutine listing;
    int pauses;
    std::string header_row_1;
    std::string header_row_2;
    int last_row;  // of the last page
    std::string title_row;
  };
  // The last rows follow from the page sizes. The 32 control codes leave 4 for page 3, ending at
  // row 6; the 96 ASCII codes leave 96 - 15 - 70 = 11 for page 7, ending at row 13; the 128
  // extended codes leave 2 for page 10, ending at row 4.
  const std::vector<Case> cases = {
      {reference::ShowControlCodes, 3,
       "     Decimal       Hexidecimal       ASCII                Description",
       "     " + std::string(73, '='), 6, std::string(24, ' ') + "║ ASCII Control Codes ║"},
      {reference::ShowAsciiCodes, 7, "      Decimal       Hexidecimal       ASCII",
       "      " + std::string(37, '='), 13, std::string(27, ' ') + "║ ASCII Codes ║"},
      {reference::ShowExtendedCodes, 10, "      Decimal       Hexidecimal     IBM ASCII",
       "      " + std::string(39, '='), 4, std::string(21, ' ') + "║ IBM ASCII Extended Codes ║"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.title_row);
    Console c;
    AtPauses(c.keys, test.pauses);
    EXPECT_EQ(test.listing(c.screen), Next::MainMenu);
    EXPECT_EQ(c.keys.waits, test.pauses);
    EXPECT_EQ(c.keys.Left(), 0U);

    // The finished run has gone past its last pause, so the page is read from a second run that
    // stops there.
    const auto last = AtPause(test.listing, test.pauses);
    const console::Screen& screen = last->screen;
    EXPECT_EQ(RowTrimmed(screen, 1), test.header_row_1);
    EXPECT_EQ(RowTrimmed(screen, 2), test.header_row_2);
    // Text on this row and blanks below it together fix where the listing ends. The blanks are
    // checked down to row 17, the lowest row that a full page uses.
    EXPECT_NE(RowTrimmed(screen, test.last_row), "");
    for (int row = test.last_row + 1; row <= 17; ++row) {
      EXPECT_EQ(RowTrimmed(screen, row), "") << row;
    }
    EXPECT_EQ(RowTrimmed(screen, 19), test.title_row);
    EXPECT_EQ(RowTrimmed(screen, 22), std::string(19, ' ') + "║  Press any key to continue   ║");
  }
}

TEST(CodeListings, EscAndTheTypeAhead) {
  struct Case {
    std::string name;
    ScreenRoutine listing;
    void (*type)(ScriptedKeys&);
    bool leaves;   // returns to the main menu rather than waiting at a pause
    int waits;     // pauses that waited for a key
    int last_row;  // the last row with a code on it
    std::string last_code;
    bool pause_shown;  // the pause box stands on the screen at the end
  };
  // A pause counts as a wait when it asks the console for a key, even if one is already typed: the
  // three Esc of the control codes give three waits. A key that a row took earlier ends its pause
  // without asking, so the single "a" gives one wait, at the second page, whose last row is 142 +
  // 13 = 155.
  const std::vector<Case> cases = {
      {"control codes: keys typed ahead end the pauses, Esc among them",
       reference::ShowControlCodes, [](ScriptedKeys& k) { k.Keys("\x1b\x1b\x1b"); }, true, 3, 6,
       "31", true},
      {"an Esc ending a pause only continues; a second one leaves", reference::ShowAsciiCodes,
       [](ScriptedKeys& k) {
         // The first Esc goes to the pause and the second to the check after it, so page 2 shows
         // its header and no code.
         AtPauses(k, 1, "\x1b");
         k.Keys("\x1b");
       },
       true, 1, 2, "", false},
      {"Esc on the last page leaves before the DEL row", reference::ShowAsciiCodes,
       [](ScriptedKeys& k) {
         AtPauses(k, 6);
         k.Keys("a\x1b");  // typed ahead with the key of the pause: 117 prints between them
       },
       true, 6, 3, "117", false},
      {"keys typed on a page are taken one a row", reference::ShowExtendedCodes,
       [](ScriptedKeys& k) { k.Keys("ab\x1b"); }, true, 0, 5, "130", false},
      {"a key taken by a row is kept and ends the next pause", reference::ShowExtendedCodes,
       [](ScriptedKeys& k) { k.Keys("a"); }, false, 1, 16, "155", true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Console c;
    test.type(c.keys);
    if (test.leaves) {
      EXPECT_EQ(test.listing(c.screen), Next::MainMenu);
    } else {
      // With no Esc to leave by, the listing runs until a pause finds the script empty.
      EXPECT_THROW(test.listing(c.screen), ScriptExhausted);
    }
    EXPECT_EQ(c.keys.waits, test.waits);
    if (!test.last_code.empty()) {
      const std::string row = RowTrimmed(c.screen, test.last_row);
      // The code is looked for anywhere in the row, since its column differs between the listings.
      EXPECT_NE(row.find(test.last_code), std::string::npos) << row;
    }
    EXPECT_EQ(RowTrimmed(c.screen, test.last_row + 1), "");
    // Row 21 holds the top border of the pause box. The control codes return with the box still
    // standing, as their last key ends a pause; the others leave between pauses, on a page without
    // one.
    EXPECT_EQ(RowTrimmed(c.screen, 21).empty(), !test.pause_shown);
  }
}

}  // namespace
