// SPDX-License-Identifier: GPL-2.0-or-later
// The console's print, wrap, fit, tab, line-end and scroll rules, cell by cell.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/fatal.hpp"
#include "console/keys.hpp"
#include "console/screen.hpp"
#include "support/fakes.hpp"

namespace {

using console::Screen;
using testing_support::Console;
using testing_support::FatalMessageOf;
using testing_support::RowTrimmed;

// Drives a console::Screen through its print, cursor, viewport, colour, mode, key and sound calls,
// then compares cells, cursor, logged sounds and presented frames with expected values. Rows and
// columns count from 1, and cursor column 81 stands for a row filled up to column 80 whose wrap is
// still to come. Table tests build a fresh Console per case so that no state leaks between them;
// the frame test at the end is the exception, running its cases in order on one screen. Scroll and
// clear tests give the rows letters with FillRows and read them back with FirstColumn to see which
// rows moved.
struct Position {
  int row;
  int column;
};

// Accepts column 81 as expected value, since CursorColumn reports the pending wrap that way. The
// checks do not abort, so a wrong row and a wrong column are both reported.
void ExpectCursor(const Screen& screen, Position expected) {
  EXPECT_EQ(screen.CursorRow(), expected.row);
  EXPECT_EQ(screen.CursorColumn(), expected.column);
}

// Fills every row with its own letter, so that moved rows can be told apart.
void FillRows(Screen& screen) {
  // Widens the viewport to rows 1 to 25 so that the loop may reach row 25. That works once the key
  // line is hidden, so callers call HideKeyLine first; otherwise SetCursor(25, 1) ends in a fatal
  // error. Callers that need a smaller viewport must set it after this call.
  screen.ResetPrintViewport();
  for (int row = 1; row <= console::kRows; ++row) {
    screen.SetCursor(row, 1);
    // Row 1 gets 'A' and row 25 gets 'A' + 24 = 'Y'. One character without a line end scrolls
    // nothing, even on the bottom row.
    screen.WriteText(std::string(1, static_cast<char>('A' + row - 1)));
  }
}

// The result has 25 characters and is not trimmed: index row - 1 belongs to that row, and a
// blanked row shows as a space in its place.
std::string FirstColumn(const Screen& screen) {
  std::string letters;
  for (int row = 1; row <= console::kRows; ++row) {
    letters += static_cast<char>(screen.CellAt(row, 1).code);
  }
  return letters;
}

TEST(ScreenStart, BlankGreyOnBlackWithRowsOneToTwentyFour) {
  Console c;
  EXPECT_EQ(c.screen.Mode(), console::DisplayMode::TextScreen);
  EXPECT_EQ(c.screen.ViewportTop(), 1);
  EXPECT_EQ(c.screen.ViewportBottom(), 24);
  EXPECT_EQ(c.screen.Foreground(), 7);
  EXPECT_EQ(c.screen.Background(), 0);
  ExpectCursor(c.screen, {1, 1});
  // The bottom right cell lies below the starting viewport, so this shows that row 25 starts blank
  // too.
  EXPECT_EQ(c.screen.CellAt(25, 80), (console::Cell{' ', 7, 0}));
}

// Where the cursor ends and what the rows hold after one print item.
struct PrintCase {
  const char* name;
  // The cursor is put here first; `before` is written from this place, and `text` begins wherever
  // that leaves the cursor.
  Position start;
  std::string before;  // written first, without the fit rule
  std::string text;
  bool line_end;
  Position end;
  // Rows that are not listed here are not checked.
  std::vector<std::pair<int, std::string>> rows;  // row, expected trimmed content
};

// PrintText moves a whole item to a new row when it does not fit in the rest of the current one.
// From column 78 three cells are left: "abc" stays, "abcde" starts on the next row. An item longer
// than a row gets a new row too, unless it already starts in column 1.
TEST(PrintText, WrapFitAndLineEnd) {
  const std::string eighty(80, 'x');
  // 121 = 80 + 41, so the text fills one row and 41 cells of the next, leaving the cursor in
  // column 42.
  const std::string hundred_twenty_one(121, 'y');
  // Some literals are split after a hex escape, because the escape would swallow a following hex
  // digit: "\x07b" is the single character 0x7B, not a bell and a 'b'.
  const std::vector<PrintCase> cases = {
      {"fills a row exactly, then one line end: no empty row",
       {1, 1},
       "",
       eighty,
       true,
       {2, 1},
       {{1, eighty}, {2, ""}}},
      {"fills a row exactly: pending wrap in column 81",
       {1, 1},
       "",
       eighty,
       false,
       {1, 81},
       {{1, eighty}}},
      {"does not fit at column 78: starts on the next row",
       {3, 78},
       "",
       "abcde",
       false,
       {4, 6},
       {{3, ""}, {4, "abcde"}}},
      {"fits exactly up to column 80",
       {3, 78},
       "",
       "abc",
       false,
       {3, 81},
       {{3, std::string(77, ' ') + "abc"}}},
      {"longer than a row from column 1 fills row after row",
       {5, 1},
       "",
       hundred_twenty_one,
       false,
       {6, 42},
       {{5, std::string(80, 'y')}, {6, std::string(41, 'y')}}},
      {"longer than a row from column 10 first moves to a new row",
       {5, 10},
       "",
       hundred_twenty_one,
       false,
       {7, 42},
       {{5, ""}, {6, std::string(80, 'y')}}},
      {"in the pending-wrap state any item moves on",
       {2, 80},
       "z",
       "ab",
       false,
       {3, 3},
       {{2, std::string(79, ' ') + "z"}, {3, "ab"}}},
      {"an empty item with a line end is a line end", {7, 30}, "", "", true, {8, 1}, {{7, ""}}},
      {"the bell is executed, not shown",
       {9, 1},
       "",
       "a\x07"
       "b",
       false,
       {9, 3},
       {{9, "ab"}}},
      {"code 8 shows its glyph", {9, 1}, "", "\x08", false, {9, 2}, {{9, "◘"}}},
      {"tab code: blanks to the next column 8k+1",
       {10, 3},
       "",
       "\tq",
       false,
       {10, 10},
       {{10, "        q"}}},
      {"tab code in column 9 still writes eight blanks",
       {10, 9},
       "",
       "\tq",
       false,
       {10, 18},
       {{10, std::string(16, ' ') + "q"}}},
      {"carriage return and line feed both end the line",
       {11, 1},
       "",
       "a\rb\nc",
       false,
       {13, 2},
       {{11, "a"}, {12, "b"}, {13, "c"}}},
      {"code 11 homes the cursor to the viewport top",
       {11, 5},
       "",
       "\x0bH",
       false,
       {1, 2},
       {{1, "H"}}},
      {"cursor right at column 80 goes to the next row",
       {12, 80},
       "\x1c",
       "R",
       false,
       {13, 2},
       {{13, "R"}}},
      {"cursor left at column 1 goes to the row above",
       {12, 1},
       "",
       "\x1dL",
       false,
       {11, 81},
       {{11, std::string(79, ' ') + "L"}}},
      {"cursor up and down",
       {12, 5},
       "",
       "\x1e\x1eU\x1f\x1f\x1f"
       "D",
       false,
       {13, 7},
       {{10, "    U"}, {13, "     D"}}},
  };
  for (const PrintCase& test : cases) {
    SCOPED_TRACE(test.name);
    Console c;
    c.screen.SetCursor(test.start.row, test.start.column);
    // WriteText skips the fit rule, so a lone "\x1c" or "z" here sets up a state without being
    // measured together with the text under test. An empty string leaves the cursor where it is.
    c.screen.WriteText(test.before);
    c.screen.PrintText(test.text, test.line_end);
    ExpectCursor(c.screen, test.end);
    for (const auto& [row, content] : test.rows) {
      // Trimming drops trailing blanks but keeps leading ones, which is why text in column 78 is
      // expected behind 77 spaces.
      EXPECT_EQ(RowTrimmed(c.screen, row), content) << "row " << row;
    }
  }
}

TEST(PrintText, BellBeepsAndMovesNothing) {
  Console c;
  c.screen.SetCursor(4, 10);
  c.screen.PrintText("\x07");
  ExpectCursor(c.screen, {4, 10});
  EXPECT_EQ(c.sound.events, std::vector<std::string>{"beep"});
}

// The two codes do not fit in column 80, so the line ends first: the cursor goes to (13, 1), the
// right move takes it to column 2, 'R' lands there and the cursor stops in column 3.
TEST(PrintText, ControlCodesCountInTheFitRule) {
  Console c;
  c.screen.SetCursor(12, 80);
  c.screen.PrintText("\x1cR");  // two characters do not fit in column 80
  ExpectCursor(c.screen, {13, 3});
}

// Uses WriteText because with PrintText two codes at column 80 would not fit and would end the
// line before the moves were tried. Setting the viewport already puts the cursor in its top left
// corner, so the first half needs no SetCursor.
TEST(PrintText, CursorMovesStayInsideTheViewport) {
  Console c;
  c.screen.SetPrintViewport(4, 20);
  c.screen.WriteText("\x1e\x1d");  // up and left at the viewport's top-left corner
  ExpectCursor(c.screen, {4, 1});
  c.screen.SetCursor(20, 80);
  c.screen.WriteText("\x1f\x1c");  // down and right at its bottom-right corner
  ExpectCursor(c.screen, {20, 80});
}

// Colours are stored with the cell when it is written: 'h' keeps 15 on 7 after the colours change,
// and '!' in column 3 takes the new ones.
TEST(PrintText, CellsTakeTheCurrentColours) {
  Console c;
  c.screen.SetColours(15, 7);
  c.screen.PrintText("hi");
  c.screen.SetColours(7, 0);
  c.screen.PrintText("!");
  EXPECT_EQ(c.screen.CellAt(1, 1), (console::Cell{'h', 15, 7}));
  EXPECT_EQ(c.screen.CellAt(1, 3), (console::Cell{'!', 7, 0}));
}

// Same start and text as the PrintText case that moves all five letters to row 4. Here "abc" fills
// columns 78 to 80 and "de" goes on in the next row.
TEST(WriteText, NoFitRuleButWrapsAtColumnEighty) {
  Console c;
  c.screen.SetCursor(3, 78);
  c.screen.WriteText("abcde");
  EXPECT_EQ(RowTrimmed(c.screen, 3), std::string(77, ' ') + "abc");
  EXPECT_EQ(RowTrimmed(c.screen, 4), "de");
  ExpectCursor(c.screen, {4, 3});
}

struct ScrollCase {
  const char* name;
  int top;
  int bottom;
  // May lie outside the viewport, as with row 25 below rows 1 to 24.
  Position start;
  std::string first_column_after;  // the letters of rows 1..25 in column 1
  Position end;
};

// A scroll drops the viewport's top row, moves the others up and leaves its bottom row blank. With
// rows 4 to 24, 'D' is lost, 'E' moves to row 4 and row 24 becomes a space, while "ABC" and 'Y'
// stay.
TEST(EndLine, ScrollsOnlyTheViewport) {
  const std::vector<ScrollCase> cases = {
      {"bottom row of rows 1-24 scrolls them, row 25 stays",
       1,
       24,
       {24, 5},
       "BCDEFGHIJKLMNOPQRSTUVWX Y",
       {24, 1}},
      {"rows 1-3 above a 4-24 viewport never move",
       4,
       24,
       {24, 1},
       "ABCEFGHIJKLMNOPQRSTUVWX Y",
       {24, 1}},
      {"row 25 below the viewport: the viewport scrolls, the cursor returns into it",
       1,
       24,
       {25, 7},
       "BCDEFGHIJKLMNOPQRSTUVWX Y",
       {24, 1}},
      {"inside the viewport: one row down, nothing moves",
       4,
       24,
       {10, 40},
       "ABCDEFGHIJKLMNOPQRSTUVWXY",
       {11, 1}},
      {"a full-screen viewport scrolls row 25 too",
       1,
       25,
       {25, 1},
       "BCDEFGHIJKLMNOPQRSTUVWXY ",
       {25, 1}},
  };
  for (const ScrollCase& test : cases) {
    SCOPED_TRACE(test.name);
    Console c;
    // The order of these calls matters: the key line must be hidden before row 25 is written,
    // FillRows resets the viewport, and SetPrintViewport moves the cursor, so the start position
    // comes last.
    c.screen.HideKeyLine();
    FillRows(c.screen);
    c.screen.SetPrintViewport(test.top, test.bottom);
    c.screen.SetCursor(test.start.row, test.start.column);
    c.screen.EndLine();
    EXPECT_EQ(FirstColumn(c.screen), test.first_column_after);
    ExpectCursor(c.screen, test.end);
  }
}

// The new row 24 is blanked in the colours current at the line end, across its full width; row 25
// is outside the viewport and keeps its old ones.
TEST(EndLine, ScrolledInRowTakesTheCurrentColours) {
  Console c;
  c.screen.SetCursor(24, 1);
  c.screen.SetColours(15, 7);
  c.screen.EndLine();
  EXPECT_EQ(c.screen.CellAt(24, 80), (console::Cell{' ', 15, 7}));
  EXPECT_EQ(c.screen.CellAt(25, 80), (console::Cell{' ', 7, 0}));
}

struct TabCase {
  Position start;
  // Passed to TabTo unchanged, so it may be out of range: 0 is taken as 1, and 90 as 90 - 80 = 10.
  int n;
  Position end;
  int blanks_written;  // on the row where the cursor ends
};

// Blanks run from the cursor up to the column before the target: from column 10 to 29 they cover
// columns 10 to 28, which is 19.
TEST(TabTo, TargetColumnAndFallBackToTheNextRow) {
  const std::vector<TabCase> cases = {
      {{5, 35}, 29, {6, 29}, 28},  // already to the right: a new row, then 28 blanks
      {{5, 29}, 29, {5, 29}, 0},   // already there: nothing written
      {{5, 10}, 29, {5, 29}, 19}, {{5, 10}, 0, {6, 1}, 0},  // below 1 counts as 1
      {{5, 10}, 90, {5, 10}, 0},                            // beyond 80 wraps round: column 10
      {{5, 10}, 80, {5, 80}, 70},
  };
  for (const TabCase& test : cases) {
    SCOPED_TRACE(::testing::Message() << "tab " << test.n << " from column " << test.start.column);
    Console c;
    for (int row = 1; row <= 24; ++row) {
      c.screen.SetCursor(row, 1);
      // Marks columns 1 to 79, so that blanks written by the tab stand out. Column 80 stays blank,
      // hence the guard on the last check below.
      c.screen.WriteText(std::string(79, '#'));
    }
    c.screen.SetCursor(test.start.row, test.start.column);
    c.screen.TabTo(test.n);
    ExpectCursor(c.screen, test.end);
    const std::string row = c.screen.RowText(test.end.row);
    // If the tab stayed on its row, the blanks begin at the start column; if it fell to the next
    // row, they begin in column 1.
    const int from = test.end.row == test.start.row ? test.start.column : 1;
    EXPECT_EQ(row.substr(from - 1, test.blanks_written), std::string(test.blanks_written, ' '));
    if (test.end.column <= 79) {
      // The target cell itself must keep its mark, which catches a tab that writes one blank too
      // many.
      EXPECT_EQ(row[test.end.column - 1], '#');
    }
  }
}

// Column 81 is already past column 4, so the line ends once, and the tab lands in row 3, not row
// 4.
TEST(TabTo, FromThePendingWrapStateEndsTheLineFirst) {
  Console c;
  c.screen.SetCursor(2, 80);
  c.screen.WriteText("x");
  c.screen.TabTo(4);
  ExpectCursor(c.screen, {3, 4});
}

TEST(ClearScreen, BlanksOnlyTheViewportInTheCurrentBackground) {
  Console c;
  c.screen.HideKeyLine();
  FillRows(c.screen);
  c.screen.SetPrintViewport(4, 24);
  // Set after FillRows, so that cells outside the viewport still have background 0 and a clear
  // that reached them would show.
  c.screen.SetColours(15, 7);
  c.screen.ClearScreen();
  // Rows 4 to 24 are 21 blanks; rows 1 to 3 and row 25 keep their letters.
  EXPECT_EQ(FirstColumn(c.screen), "ABC" + std::string(21, ' ') + "Y");
  EXPECT_EQ(c.screen.CellAt(4, 1), (console::Cell{' ', 15, 7}));
  EXPECT_EQ(c.screen.CellAt(3, 1).background, 0);
  ExpectCursor(c.screen, {4, 1});
}

TEST(Viewport, SetAndResetMoveTheCursorAndClearNothing) {
  Console c;
  c.screen.HideKeyLine();
  FillRows(c.screen);
  c.screen.SetPrintViewport(4, 20);
  ExpectCursor(c.screen, {4, 1});
  c.screen.ResetPrintViewport();
  ExpectCursor(c.screen, {1, 1});
  // With the key line hidden the reset viewport reaches row 25, not row 24 as at the start.
  EXPECT_EQ(c.screen.ViewportBottom(), 25);
  EXPECT_EQ(FirstColumn(c.screen), "ABCDEFGHIJKLMNOPQRSTUVWXY");
}

// Most values lie one step outside a limit: columns run from 1 to 80, foregrounds from 0 to 15,
// backgrounds from 0 to 7. All end in the same message.
TEST(IllegalFunctionCalls, BadArgumentsAreFatal) {
  struct BadCall {
    const char* name;
    std::function<void(Screen&)> call;
  };
  const std::vector<BadCall> calls = {
      {"row 22 outside a 4-20 viewport",
       [](Screen& s) {
         s.SetPrintViewport(4, 20);
         s.SetCursor(22, 1);
       }},
      {"row 3 above a 4-20 viewport",
       [](Screen& s) {
         s.SetPrintViewport(4, 20);
         s.SetCursor(3, 1);
       }},
      {"column 0", [](Screen& s) { s.SetCursor(1, 0); }},
      {"column 81", [](Screen& s) { s.SetCursor(1, 81); }},
      {"row 26", [](Screen& s) { s.SetCursor(26, 1); }},
      {"row 25 while the key line shows", [](Screen& s) { s.SetCursor(25, 1); }},
      {"viewport top 0", [](Screen& s) { s.SetPrintViewport(0, 10); }},
      {"viewport bottom 26", [](Screen& s) { s.SetPrintViewport(1, 26); }},
      {"viewport upside down", [](Screen& s) { s.SetPrintViewport(10, 9); }},
      {"foreground 16", [](Screen& s) { s.SetColours(16, 0); }},
      {"background 8", [](Screen& s) { s.SetColours(7, 8); }},
      {"tone below 37 Hz", [](Screen& s) { s.PlayTone(36, 1); }},
  };
  for (const BadCall& bad : calls) {
    SCOPED_TRACE(bad.name);
    Console c;
    EXPECT_EQ(FatalMessageOf([&] { bad.call(c.screen); }), "Illegal function call");
  }
}

// Row 25 is accepted even when the viewport ends at row 20, although other rows outside the
// viewport, such as 22, are fatal.
TEST(SetCursor, RowTwentyFiveIsAddressableOnceTheKeyLineIsHidden) {
  Console c;
  c.screen.HideKeyLine();
  c.screen.SetCursor(25, 1);
  ExpectCursor(c.screen, {25, 1});
  c.screen.SetPrintViewport(4, 20);
  c.screen.SetCursor(25, 80);
  ExpectCursor(c.screen, {25, 80});
}

TEST(SetCursor, LeavesThePendingWrapState) {
  Console c;
  c.screen.SetCursor(1, 80);
  c.screen.WriteText("x");
  EXPECT_EQ(c.screen.CursorColumn(), 81);
  // Naming column 80 again cancels the pending wrap. Without that, 'y' would go to row 2 instead
  // of replacing the 'x'.
  c.screen.SetCursor(1, 80);
  c.screen.PrintText("y");
  EXPECT_EQ(RowTrimmed(c.screen, 1), std::string(79, ' ') + "y");
}

TEST(DisplayMode, EveryChangeClearsAllRowsAndResetsViewportAndCursor) {
  Console c;
  c.screen.HideKeyLine();
  FillRows(c.screen);
  c.screen.SetColours(15, 7);
  c.screen.SelectGraphicsPage();
  EXPECT_EQ(c.screen.Mode(), console::DisplayMode::GraphicsPage);
  EXPECT_EQ(c.screen.Foreground(), 1);  // the page draws in its colour 1
  EXPECT_EQ(FirstColumn(c.screen), std::string(25, ' '));
  // FillRows had left the bottom at 25, so 24 shows that the mode change reset it.
  EXPECT_EQ(c.screen.ViewportBottom(), 24);
  // Moves the cursor away from the top left corner, so that its return there on the next mode
  // change can be seen.
  c.screen.SetCursor(5, 5);
  c.screen.SelectTextScreen();
  EXPECT_EQ(c.screen.Mode(), console::DisplayMode::TextScreen);
  EXPECT_EQ(c.screen.Foreground(), 7);
  EXPECT_EQ(c.screen.Background(), 0);
  ExpectCursor(c.screen, {1, 1});
  EXPECT_EQ(c.screen.ViewportBottom(), 24);
}

// Here the mode does not change, so rows, cursor, viewport and colours must all survive the call.
TEST(DisplayMode, SelectingTheTextScreenAgainChangesNothing) {
  Console c;
  c.screen.HideKeyLine();
  FillRows(c.screen);  // leaves the viewport at rows 1 to 25
  c.screen.SetCursor(7, 9);
  c.screen.SetColours(15, 7);
  c.screen.SelectTextScreen();
  EXPECT_EQ(FirstColumn(c.screen), "ABCDEFGHIJKLMNOPQRSTUVWXY");
  ExpectCursor(c.screen, {7, 9});
  EXPECT_EQ(c.screen.ViewportBottom(), 25);
  EXPECT_EQ(c.screen.Foreground(), 15);
}

TEST(Keys, WaitPresentsTheFrameFirst) {
  testing_support::ScriptedKeys keys{"x"};
  testing_support::SoundLog sound;
  testing_support::FrameLog frames;
  Screen screen(keys, sound, &frames);
  screen.PrintText("ready");
  EXPECT_EQ(screen.WaitKey(), "x");
  // Stops the test if no frame was presented, since the next checks read frames[0].
  ASSERT_EQ(frames.frames.size(), 1U);
  EXPECT_EQ(frames.frames[0].at(1, 1).code, 'r');
  EXPECT_EQ(frames.frames[0].cursor_column, 6);
}

// The frame gives a column that exists on the display, while CursorColumn still reports 81 in the
// same state.
TEST(Keys, ThePendingWrapCursorShowsInColumnEighty) {
  Console c;
  c.screen.SetCursor(3, 80);
  c.screen.WriteText("x");
  EXPECT_EQ(c.screen.CurrentFrame().cursor_column, 80);
}

TEST(Sound, ToneAndBeepReachTheSpeaker) {
  Console c;
  c.screen.PlayTone(100, 1);
  c.screen.Beep();
  EXPECT_EQ(c.sound.events, (std::vector<std::string>{"tone 100 1", "beep"}));
}

}  // namespace

// Each frame presented names the rows written since the one before: a presenter that keeps what
// it showed looks at those alone.
TEST(ScreenTest, FramesNameTheRowsWrittenSinceTheFrameBefore) {
  using console::RowBit;
  // Builds the expected mask by joining one bit per row number.
  const auto rows = [](std::initializer_list<int> numbers) {
    std::uint32_t bits = 0;
    for (const int row : numbers) bits |= RowBit(row);
    return bits;
  };
  std::uint32_t viewport = 0;
  for (int row = 3; row <= 10; ++row) viewport |= RowBit(row);
  // The cases depend on their order, as each starts from the screen the last one left. The 'x' is
  // marked in row 7 because the cursor was moved there before, and the clear covers rows 3 to 10
  // because the scroll case set that viewport.
  const struct {
    const char* what;
    std::function<void(Screen&)> change;
    std::uint32_t written;
  } cases[] = {
      {"nothing", [](Screen&) {}, 0},
      {"the cursor moved", [](Screen& screen) { screen.SetCursor(7, 9); }, 0},
      {"a character", [](Screen& screen) { screen.WriteText("x"); }, rows({7})},
      {"a text wrapped to the next row",
       [](Screen& screen) {
         screen.SetCursor(4, 79);
         screen.WriteText("abc");
       },
       rows({4, 5})},
      {"the viewport scrolled",
       [](Screen& screen) {
         screen.SetPrintViewport(3, 10);
         screen.SetCursor(10, 1);
         screen.EndLine();
       },
       viewport},
      {"the viewport cleared", [](Screen& screen) { screen.ClearScreen(); }, viewport},
      {"the graphics page", [](Screen& screen) { screen.SelectGraphicsPage(); },
       console::kEveryRow},
      {"a letter depicted", [](Screen& screen) { screen.DepictLetter(12, 3, U'α'); }, rows({12})},
      {"the text screen again", [](Screen& screen) { screen.SelectTextScreen(); },
       console::kEveryRow},
  };
  testing_support::ScriptedKeys keys;
  testing_support::SoundLog sound;
  testing_support::FrameLog log;
  Screen screen(keys, sound, &log);
  // Takes up the marks a new screen starts with, all rows, so that the "nothing" case can then
  // expect 0.
  screen.Present();
  ASSERT_EQ(log.frames.back().written_rows, console::kEveryRow) << "the first frame";
  for (const auto& c : cases) {
    c.change(screen);
    screen.Present();
    // The mask tells which rows were written, not which look different: clearing the viewport
    // marks rows 3 to 10 even where they were blank already.
    EXPECT_EQ(log.frames.back().written_rows, c.written) << c.what;
  }
}
