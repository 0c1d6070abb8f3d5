// SPDX-License-Identifier: GPL-2.0-or-later
// The paged currency list in its editor and conversion layouts, and the way out of it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/screen.hpp"
#include "currency/currency_list.hpp"
#include "currency_file/currency_table.hpp"
#include "currency_fixtures.hpp"
#include "shell/next.hpp"
#include "support/fakes.hpp"

namespace {

using currency::CurrencyList;
using currency::CurrencyListLayout;
using currency_file::CurrencyTable;
using testing_support::Console;
using testing_support::RowTrimmed;

std::string Blanks(std::size_t count) {
  return std::string(count, ' ');
}

// Record 7 gets the value 1.3, with one decimal where the numbered records have two, so the editor
// row shows the padding to 1.30.
CurrencyTable TableWithCanada() {
  CurrencyTable table = currency_testing::NumberedTable();
  table.Record(7) = {"Dollar_Canada", "1.3"};
  return table;
}

// Runs the list on a screen whose viewport the caller of each layout sets.
std::optional<float> RunList(Console& c, const CurrencyTable& table, CurrencyListLayout layout,
                             const std::string& keys) {
  // The viewport's top row decides where a page starts: record n of the first page stands on row 3
  // + n in the editor layout and on row 2 + n in the conversion ones.
  c.screen.SetPrintViewport(layout == CurrencyListLayout::Editor ? 4 : 3, 24);
  // The whole script is queued before the list starts, because the list returns only once it has
  // an answer. If the keys run out first, ScriptExhausted ends the call and the page stays on the
  // screen.
  c.keys.Keys(keys);
  return CurrencyList(c.screen, table, layout);
}

// The number in the editor layout's first column, or in the conversion layout's "###}".
int NumberOnRow(const Console& c, int row) {
  // stoi skips leading blanks and stops at the first character that is no digit, so " 18 " gives
  // 18 and "  7}" gives 7. A blank row would make it throw, so empty rows are checked with
  // RowTrimmed instead.
  return std::stoi(c.screen.RowText(row).substr(0, 5));
}

// Each '\r' is an ENTER with nothing typed, which turns one page and, on the last page, leaves the
// list.
std::string Pages(int count) {
  return std::string(static_cast<std::size_t>(count), '\r');
}

TEST(CurrencyListEditor, RecordLineColumns) {
  Console c;
  RunList(c, TableWithCanada(), CurrencyListLayout::Editor, "5\r");
  // Counted from 0, the currency starts at column 10 (3 + 7), the land at 30 (10 + 6 + 14) and the
  // amount at 57 (30 + 6 + 21).
  EXPECT_EQ(RowTrimmed(c.screen, 10),
            " 7 " + Blanks(7) + "Dollar" + Blanks(14) + "Canada" + Blanks(21) + "$     1.30");
  EXPECT_EQ(RowTrimmed(c.screen, 4).substr(0, 14), " 1 " + Blanks(7) + "Cur1");
  EXPECT_EQ(c.screen.RowText(4).substr(30, 5), "Land1");
  // The seven blanks follow the number whatever its width, so a two-digit number moves the
  // currency from column 10 to 11.
  EXPECT_EQ(RowTrimmed(c.screen, 13).substr(0, 16), " 10 " + Blanks(7) + "Cur10");
}

TEST(CurrencyListEditor, PagesOf18Then17) {
  Console c;
  EXPECT_EQ(RunList(c, TableWithCanada(), CurrencyListLayout::Editor, "-1\r"), std::nullopt);
  EXPECT_EQ(NumberOnRow(c, 4), 1);
  EXPECT_EQ(NumberOnRow(c, 21), 18);
  EXPECT_EQ(RowTrimmed(c.screen, 22), "");
  EXPECT_EQ(RowTrimmed(c.screen, 23), "Edit which or [ENTER] to continue or [-1] to abort? -1");

  Console second;
  RunList(second, TableWithCanada(), CurrencyListLayout::Editor, "\r-1\r");
  EXPECT_EQ(NumberOnRow(second, 4), 19);
  EXPECT_EQ(NumberOnRow(second, 20), 35);
  EXPECT_EQ(RowTrimmed(second.screen, 21), "");
  EXPECT_EQ(RowTrimmed(second.screen, 22), "");

  Console last;
  // The first page holds 18 records and later ones 17, so nine ENTERs reach the page that starts
  // at 1 + 18 + 8 * 17 = 155. The tenth leaves the list, and its eight records, 155 to 162, fill
  // rows 4 to 11.
  EXPECT_EQ(RunList(last, TableWithCanada(), CurrencyListLayout::Editor, Pages(10)), std::nullopt);
  EXPECT_EQ(NumberOnRow(last, 4), 155);
  EXPECT_EQ(NumberOnRow(last, 11), 162);
  EXPECT_EQ(RowTrimmed(last.screen, 12), "");
  EXPECT_EQ(RowTrimmed(last.screen, 23), "Edit which or [ENTER] for Main Menu?");
  EXPECT_EQ(last.keys.Left(), 0U);
}

TEST(CurrencyListConversion, RecordLineColumnsAndPagesOf19) {
  Console c;
  EXPECT_EQ(RunList(c, TableWithCanada(), CurrencyListLayout::From, "-1\r"), std::nullopt);
  // The viewport is cleared as soon as the number is typed.
  for (int row = 3; row <= 24; ++row) EXPECT_EQ(RowTrimmed(c.screen, row), "") << row;

  Console first;
  // A typed answer would clear the page, so the script is left empty: the list stops at its prompt
  // with the rows still there to read.
  EXPECT_THROW(RunList(first, TableWithCanada(), CurrencyListLayout::From, ""),
               testing_support::ScriptExhausted);
  EXPECT_EQ(RowTrimmed(first.screen, 9), "  7} Dollar" + Blanks(38) + "Canada");
  EXPECT_EQ(NumberOnRow(first, 3), 1);
  EXPECT_EQ(NumberOnRow(first, 21), 19);
  EXPECT_EQ(RowTrimmed(first.screen, 22), "");
  EXPECT_EQ(RowTrimmed(first.screen, 23),
            "Enter [FROM] or [ENTER] for next page or [-1] to abort?");

  Console last;
  // Eight full pages of 19 come first, so the last one starts at 1 + 8 * 19 = 153 and its ten
  // records end on row 12.
  EXPECT_THROW(RunList(last, TableWithCanada(), CurrencyListLayout::To, Pages(8)),
               testing_support::ScriptExhausted);
  EXPECT_EQ(NumberOnRow(last, 3), 153);
  EXPECT_EQ(NumberOnRow(last, 12), 162);
  EXPECT_EQ(RowTrimmed(last.screen, 13), "");
  EXPECT_EQ(RowTrimmed(last.screen, 23), "Enter [TO] or [ENTER] for Main Menu?");

  Console to;
  EXPECT_THROW(RunList(to, TableWithCanada(), CurrencyListLayout::To, ""),
               testing_support::ScriptExhausted);
  EXPECT_EQ(RowTrimmed(to.screen, 23), "Enter [TO] or [ENTER] for next page or [-1] to abort?");
}

TEST(CurrencyList, TypedNumbers) {
  struct Case {
    CurrencyListLayout layout;
    std::string keys;
    std::optional<float> typed;
  };
  const auto editor = CurrencyListLayout::Editor;
  const auto from = CurrencyListLayout::From;
  // Numbers from 1 to 162 are accepted, fractions included, and returned unrounded. Before the
  // last page a refused number such as 0.5 or 162.5 makes the list ask again, while on the last
  // page it ends the list with no choice.
  const std::vector<Case> cases = {
      {editor, "100\r", 100.0f},  // a record that the page does not show
      {editor, "1.5\r", 1.5f},
      {editor, "\r\r161.5\r", 161.5f},
      {editor, "0\r0.5\r162.5\r163\r-2\r-1\r", std::nullopt},
      {editor, Pages(9) + "162\r", 162.0f},
      {editor, Pages(9) + "-1\r", std::nullopt},
      {editor, Pages(9) + "0.5\r", std::nullopt},
      {editor, Pages(9) + "163\r", std::nullopt},
      {from, "2.7\r", 2.7f},
      {from, "\r\r\r40\r", 40.0f},
      {from, "0\r0.5\r162.5\r163\r-2\r-1\r", std::nullopt},
      {from, Pages(8) + "1\r", 1.0f},
      {from, Pages(8) + "\r", std::nullopt},
      {from, Pages(8) + "-1\r", std::nullopt},
  };
  for (const Case& t : cases) {
    Console c;
    EXPECT_EQ(RunList(c, TableWithCanada(), t.layout, t.keys), t.typed) << t.keys;
    // No key may be left over, which shows that the list read past each refused number instead of
    // returning at the first.
    EXPECT_EQ(c.keys.Left(), 0U) << t.keys;
  }
  // Halves go to the even neighbour, so 1.5 and 2.5 both choose record 2. The typed 161.5 becomes
  // 162, still inside the table.
  EXPECT_EQ(currency::ChosenRecord(1.5f), 2);
  EXPECT_EQ(currency::ChosenRecord(2.5f), 2);
  EXPECT_EQ(currency::ChosenRecord(2.7f), 3);
  EXPECT_EQ(currency::ChosenRecord(161.5f), 162);
}

// Files as bytes, read by the reading rules, and the record at which every list ends the program
// because its name has no underscore (0: none, the lists run to their end).
struct NameCase {
  const char* name;
  std::string bytes;
  int fatal_at;
};

std::string WithName(int number, const std::string& name) {
  using currency_testing::Line;
  using currency_testing::Lines;
  std::string line = Line(number);
  // The line's first comma ends the name, so the value and the line end stay. For record 1 or 162
  // the range before or after it is empty and Lines adds nothing.
  line.replace(0, line.find(','), name);
  return Lines(1, number - 1) + line + Lines(number + 1, currency_file::kCurrencyCount);
}

// Records 18 and 19 lie at the page breaks: 19 opens the editor's second page but closes the first
// conversion page. An added empty line takes a record's place and pushes the later lines down by
// one, so the file's last line is no longer read.
std::vector<NameCase> NameCases() {
  using currency_testing::Lines;
  return {
      {"an empty line first: record 1's name is empty", "\r\n" + Lines(1, 162), 1},
      {"an empty line after record 18: record 19's name is empty",
       Lines(1, 18) + "\r\n" + Lines(19, 162), 19},
      {"an empty line last is not read", Lines(1, 162) + "\r\n", 0},
      {"record 1 without an underscore", WithName(1, "Dollar"), 1},
      {"record 18 without an underscore", WithName(18, "Dollar"), 18},
      {"record 19 without an underscore", WithName(19, "Dollar"), 19},
      {"record 162 without an underscore", WithName(162, "Dollar"), 162},
      {"a quoted name with a comma", WithName(5, "\"Kwanza, new_Angola\""), 0},
  };
}

// The number a record line begins with, as each layout prints it.
std::string NumberText(CurrencyListLayout layout, int number) {
  const std::string digits = std::to_string(number);
  if (layout == CurrencyListLayout::Editor) return " " + digits;
  // The number is right-aligned in three places, so it must not exceed three digits: the
  // subtraction is unsigned and would wrap.
  return std::string(3 - digits.size(), ' ') + digits + "}";
}

TEST(CurrencyList, ANameWithoutAnUnderscoreEndsTheProgramWhenTheListReachesIt) {
  for (const NameCase& test : NameCases()) {
    for (const CurrencyListLayout layout :
         {CurrencyListLayout::Editor, CurrencyListLayout::From, CurrencyListLayout::To}) {
      SCOPED_TRACE(std::string(test.name) + ", layout " + std::to_string(static_cast<int>(layout)));
      // The table is read outside FatalMessageOf, so the message checked below can come only from
      // the list.
      const CurrencyTable table = currency_file::ReadCurrencyTable(test.bytes);
      Console c;
      // Ten ENTERs carry the editor layout through its ten pages and are one more than the
      // conversion layouts need. An empty message means that the list ran to its end.
      const std::string message = currency_testing::FatalMessageOf(
          [&] { EXPECT_FALSE(RunList(c, table, layout, Pages(10))); });
      if (test.fatal_at == 0) {
        EXPECT_EQ(message, "");
        continue;
      }
      EXPECT_EQ(message, "Illegal function call");
      // Its number is printed, then the list stops at its currency part; the record before it
      // stands on the row above, or the page begins with it.
      const int row = c.screen.CursorRow();
      EXPECT_EQ(RowTrimmed(c.screen, row), NumberText(layout, test.fatal_at));
      // Record 19 shows both cases: in the editor layout it stands on row 4, the top, with no
      // record above it, while in the conversion layouts it is on row 21 with 18 on row 20.
      if (row > c.screen.ViewportTop()) {
        EXPECT_EQ(NumberOnRow(c, row - 1), test.fatal_at - 1);
      }
    }
  }
}

TEST(CurrencyList, AQuotedNameWithACommaShowsWholeInItsColumns) {
  const CurrencyTable table =
      currency_file::ReadCurrencyTable(WithName(5, "\"Kwanza, new_Angola\""));
  Console editor;
  RunList(editor, table, CurrencyListLayout::Editor, "1\r");
  // The name is split at the underscore, so the quoted comma stays in the currency part and does
  // not start the value.
  EXPECT_EQ(editor.screen.RowText(8).substr(10, 11), "Kwanza, new");
  EXPECT_EQ(editor.screen.RowText(8).substr(30, 6), "Angola");
  Console conversion;
  EXPECT_THROW(RunList(conversion, table, CurrencyListLayout::From, ""),
               testing_support::ScriptExhausted);
  EXPECT_EQ(RowTrimmed(conversion.screen, 7).substr(0, 16), "  5} Kwanza, new");
}

TEST(CurrencyList, LeaveToMainMenuGivesBackTheWholeScreen) {
  Console c;
  // The viewport is narrowed first, so that a top row of 1 afterwards must come from
  // LeaveToMainMenu.
  c.screen.SetPrintViewport(4, 24);
  EXPECT_EQ(currency::LeaveToMainMenu(c.screen), shell::Next::MainMenu);
  EXPECT_EQ(c.screen.ViewportTop(), 1);
  EXPECT_EQ(c.screen.ViewportBottom(), console::kRows);
}

}  // namespace
