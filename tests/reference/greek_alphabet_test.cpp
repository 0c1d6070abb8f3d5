// SPDX-License-Identifier: GPL-2.0-or-later
// The Greek alphabet: the letter table on the graphics page with its drawn letters, then three
// text pages of meanings, each page ending in its titled pause.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/glyphs.hpp"
#include "console/graphics_page.hpp"
#include "console/screen.hpp"
#include "reference/greek_alphabet.hpp"
#include "reference/reference.hpp"
#include "support/fakes.hpp"

namespace {

using reference::ShowGreekAlphabet;
using reference::StrokeGlyphTable;
using shell::Next;
using testing_support::CellPixels;
using testing_support::Console;
using testing_support::PixelRows;
using testing_support::RowTrimmed;
using testing_support::ScriptExhausted;

// The screen as it stands at the given pause (1 to 4): the keys run out there.
void RunToPause(Console& c, int pause) {
  c.keys.Keys(std::string(static_cast<std::size_t>(pause - 1), ' '));
  EXPECT_THROW(ShowGreekAlphabet(c.screen), ScriptExhausted);
}

std::size_t Characters(const std::string& utf8) {
  std::size_t count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// As Placed, but from UTF-8 texts, so that the Greek letters and box lines read as they show.
std::string PlacedUtf8(const std::vector<std::pair<int, std::string>>& texts) {
  std::string row;
  for (const auto& [column, text] : texts) {
    row.append(static_cast<std::size_t>(column - 1) - Characters(row), ' ');
    row.append(text);
  }
  return row;
}

std::string Repeated(int count, const std::string& text) {
  std::string out;
  for (int i = 0; i < count; ++i) out.append(text);
  return out;
}

// The rows a titled pause draws from row 18 on, its title box at the given column, after the
// text of row 18 up to that column.
std::vector<std::string> PauseRows(int left, const std::string& row18_text = "") {
  return {
      PlacedUtf8({{1, row18_text}, {left, "╔" + Repeated(20, "═") + "╗"}}),
      PlacedUtf8({{left, "║ The Greek Alphabet ║"}}),
      PlacedUtf8({{left, "╚" + Repeated(20, "═") + "╝"}}),
      PlacedUtf8({{20, "╔" + Repeated(30, "═") + "╗"}}),
      PlacedUtf8({{20, "║  Press any key to continue   ║"}}),
      PlacedUtf8({{20, "╚" + Repeated(30, "═") + "╝"}}),
  };
}

void ExpectRows(const console::Screen& screen, const std::vector<std::string>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(RowTrimmed(screen, static_cast<int>(i) + 1), rows[i]) << "row " << i + 1;
  }
}

TEST(GreekAlphabet, TheLetterTableStandsInTwoColumnsOnTheGraphicsPage) {
  Console c;
  RunToPause(c, 1);
  EXPECT_EQ(c.screen.Mode(), console::DisplayMode::GraphicsPage);
  const std::vector<std::pair<std::string, std::string>> letters = {
      {"A  α  -- alpha", "N  v  -- nu"},      {"B  ß  -- beta", "      -- xi"},
      {"Γ     -- gamma", "O  o  -- omicron"}, {"   δ  -- delta", "π  π  -- pi"},
      {"E  ε  -- epsilon", "P  p  -- rho"},   {"Z     -- zeta", "Σ  σ  -- sigma"},
      {"H     -- eta", "T     -- tau"},       {"Φ  Φ  -- theta", "Y  u  -- upsilon"},
      {"I  ¡  -- iota", "φ  φ  -- phi"},      {"K  k  -- kappa", "X  X  -- chi"},
      {"      -- lambda", "      -- psi"},    {"M  \u00B5  -- mu", "Ω  w  -- omega"},
  };
  std::vector<std::string> rows;
  for (const auto& [left, right] : letters) rows.push_back(PlacedUtf8({{1, left}, {40, right}}));
  for (int row = 13; row <= 17; ++row) rows.push_back("");
  for (const std::string& row : PauseRows(30)) rows.push_back(row);
  ExpectRows(c.screen, rows);
  EXPECT_EQ(c.screen.CursorRow(), 22);
  EXPECT_EQ(c.screen.CursorColumn(), 48);
}

TEST(GreekAlphabet, EveryLetterShowsInBothCasesOnceDrawn) {
  Console c;
  RunToPause(c, 1);
  const console::GraphicsPage& page = *c.screen.Page();
  const std::string blank = PixelRows(page, 0, 200, 8, 8);  // off the page: all colour 0
  for (int row = 1; row <= 12; ++row) {
    for (int column : {1, 4, 40, 43}) {
      EXPECT_NE(CellPixels(page, row, column), blank) << row << "," << column;
    }
  }
  // String 6 has made colour 1 current again after the line in colour 0.
  EXPECT_EQ(page.CurrentColour(), 1);
}

TEST(GreekAlphabet, EachDrawingStaysInItsCell) {
  // The pixels the table names as reaching out of the cell.
  const std::vector<std::set<std::pair<int, int>>> outside = {
      {{23, 17}, {23, 18}}, {}, {{27, 39}}, {}, {}, {}, {}, {}, {}, {}, {}, {{335, 82}, {335, 83}},
  };
  for (std::size_t i = 0; i < StrokeGlyphTable.size(); ++i) {
    const reference::StrokeGlyph& glyph = StrokeGlyphTable[i];
    SCOPED_TRACE(i + 1);
    console::GraphicsPage page;
    if (glyph.strokes.empty()) {
      page.DrawLine(glyph.x1, glyph.y1, glyph.x2, glyph.y2, 1);
    } else {
      page.DrawStrokes(glyph.strokes);
    }
    const int left = (glyph.column - 1) * 8;
    const int top = (glyph.row - 1) * 8;
    std::set<std::pair<int, int>> out;
    int inside = 0;
    for (int y = 0; y < console::kPageHeight; ++y) {
      for (int x = 0; x < console::kPageWidth; ++x) {
        if (page.PixelAt(x, y) == 0) continue;
        if (x >= left && x < left + 8 && y >= top && y < top + 8) {
          ++inside;
        } else {
          out.insert({x, y});
        }
      }
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(out, outside[i]);
  }
}

TEST(GreekAlphabet, TheLineInColourZeroTurnsTheKIntoAKappa) {
  Console c;
  RunToPause(c, 1);
  std::string expected;
  const console::GlyphRows& k = console::Glyph8x8('k');
  for (int line = 0; line < 8; ++line) {
    int bits = k[static_cast<std::size_t>(line)];
    if (line < 2) bits &= ~0x40;  // pixel column 1 of pixel rows 0 and 1
    for (int bit = 7; bit >= 0; --bit) expected += ((bits >> bit) & 1) != 0 ? '#' : '.';
    expected += '\n';
  }
  // The font's k has both pixels, so the line does change it.
  EXPECT_NE(k[0] & 0x40, 0);
  EXPECT_NE(k[1] & 0x40, 0);
  EXPECT_EQ(CellPixels(*c.screen.Page(), 10, 4), expected);
  EXPECT_EQ(c.screen.Page()->PixelAt(25, 72), 0);
  EXPECT_EQ(c.screen.Page()->PixelAt(25, 73), 0);
}

TEST(GreekAlphabet, TheFrameNamesTheLetterEachDrawingDepicts) {
  console::Frame frame;
  struct Presenter : console::Presenter {
    console::Frame* shown;
    void Present(const console::Frame& f) override { *shown = f; }
  } presenter;
  presenter.shown = &frame;
  testing_support::ScriptedKeys keys;
  testing_support::SoundLog sound;
  console::Screen screen(keys, sound, &presenter);
  EXPECT_THROW(ShowGreekAlphabet(screen), ScriptExhausted);
  ASSERT_EQ(frame.mode, console::DisplayMode::GraphicsPage);
  const std::vector<std::pair<std::pair<int, int>, char32_t>> depicted = {
      {{3, 4}, U'γ'},  {{4, 1}, U'Δ'},  {{6, 4}, U'ζ'},   {{7, 4}, U'η'},
      {{10, 4}, U'κ'}, {{11, 1}, U'Λ'}, {{11, 4}, U'λ'},  {{2, 40}, U'Ξ'},
      {{2, 43}, U'ξ'}, {{7, 43}, U'τ'}, {{11, 40}, U'Ψ'}, {{11, 43}, U'ψ'},
  };
  std::size_t named = 0;
  for (char32_t letter : frame.depicted) named += letter != 0 ? 1 : 0;
  EXPECT_EQ(named, depicted.size());
  for (const auto& [cell, letter] : depicted) {
    EXPECT_EQ(frame.DepictedAt(cell.first, cell.second), letter)
        << cell.first << "," << cell.second;
  }
  EXPECT_EQ(frame.PixelAt(312, 9), 1);  // the first bar of the upper-case xi
}

// The rows of the meanings pages are the fixture's (tests/reference/listing_pages_test.cpp);
// here, where each page's title box stands: clear of the text that row 18 holds.
TEST(GreekAlphabet, EachMeaningsPageHasItsTitleBoxClearOfItsLastWord) {
  const std::string indent(21, ' ');
  struct Page {
    int pause;
    int box_column;
    std::string row18_text;
  };
  const std::vector<Page> pages = {
      {2, 30, indent + "angles"},
      {3, 33, indent + "coefficient"},  // moved right, clear of the longer word
      {4, 30, ""},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.pause);
    Console c;
    RunToPause(c, page.pause);
    EXPECT_EQ(c.screen.Mode(), console::DisplayMode::TextScreen);
    const std::vector<std::string> rows = PauseRows(page.box_column, page.row18_text);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(RowTrimmed(c.screen, 18 + static_cast<int>(i)), rows[i]) << "row " << 18 + i;
    }
  }
  // The first page's long text wraps at column 80, in the text screen's grey.
  Console c;
  RunToPause(c, 2);
  EXPECT_EQ(c.screen.CellAt(3, 80).code, ' ');
  EXPECT_EQ(c.screen.CellAt(1, 1).foreground, 7);
}

TEST(GreekAlphabet, AnyKeyEndsEachOfTheFourPausesThenTheMainMenuFollows) {
  Console c;
  c.keys.Type(std::string("\0H", 2))
      .Keys(
          "\x1b"
          "a ");
  EXPECT_EQ(ShowGreekAlphabet(c.screen), Next::MainMenu);
  EXPECT_EQ(c.keys.waits, 4);
  EXPECT_EQ(c.keys.Left(), 0U);
  EXPECT_EQ(c.screen.Mode(), console::DisplayMode::TextScreen);
}

}  // namespace
