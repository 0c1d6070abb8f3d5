// SPDX-License-Identifier: GPL-2.0-or-later
// The copper wire table: its rows through the template, its four pages and their pauses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/screen.hpp"
#include "reference/reference.hpp"
#include "support/fakes.hpp"

namespace {

using shell::Next;
using testing_support::Console;
using testing_support::RowTrimmed;
using testing_support::ScriptExhausted;

// Reads the wire table off a fake console at each of its four pauses, and checks the layout of the
// rows as well as their numbers. AtPause types one key fewer than needed, so the table throws
// ScriptExhausted at the wanted pause with that page still in place. The keys can all be typed
// ahead here, because the rows take none of them and each stays queued until a pause asks for it.
// Repeated builds the expected box borders.
std::string Repeated(const std::string& glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

// The screen as it stands while the given pause (from 1) waits for its key.
std::unique_ptr<Console> AtPause(int pause) {
  auto c = std::make_unique<Console>();
  // Page 1 needs no keys and gets an empty string. The pause must be at least 1, as a negative
  // count would turn into a huge string length.
  c->keys.Keys(std::string(pause - 1, ' '));
  EXPECT_THROW(reference::ShowCopperWireTable(c->screen), ScriptExhausted);
  EXPECT_EQ(c->keys.waits, pause);
  return c;
}

TEST(CopperWireTable, RowsThroughTheTemplate) {
  struct Case {
    int page;
    int row;
    std::string text;
  };
  // Rows 4 to 18 hold 15 gauges a page. Page 1 runs 0000, 000, 00, 0 and then 1 to 11; after it
  // the gauge is 12 + (page - 2) * 15 + row - 4, so page 2, row 14 gives 22. The 50 gauges leave
  // five for page 4, which ends at row 8.
  const std::vector<Case> cases = {
      {1, 4, "    0000    .46010    211750.00        1.561        0.04900    302.5000"},
      {1, 18, "    11      .09070      8237.00       40.100        1.26000     11.7671"},
      {2, 4, "    12      .08080      6532.00       50.600        1.59000      9.3314"},
      {2, 14, "    22      .02530       642.00      514.000       16.10000      0.9171"},
      {2, 18, "    26      .01590       254.00     1301.000       40.80000      0.3629"},
      {3, 4, "    27      .01420       201.00     1641.000       51.50000      0.2871"},
      {3, 18, "    41      .00280         7.84    42176.000     1324.00000      0.0112"},
      {4, 4, "    42      .00249         6.21    53184.000     1669.00000      0.0089"},
      {4, 8, "    46      .00157         2.46   134481.000     4221.00000      0.0035"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    const auto c = AtPause(test.page);
    EXPECT_EQ(RowTrimmed(c->screen, test.row), test.text);
  }
}

TEST(CopperWireTable, EveryValueFitsItsField) {
  for (int page = 1; page <= 4; ++page) {
    const auto c = AtPause(page);
    for (int row = 4; row <= (page == 4 ? 8 : 18); ++row) {
      SCOPED_TRACE("page " + std::to_string(page) + " row " + std::to_string(row));
      const std::string text = RowTrimmed(c->screen, row);
      // A percent sign marks a number too wide for its field in the template.
      EXPECT_EQ(text.find('%'), std::string::npos) << text;
      // The last field ends in a digit at column 71, so trimming takes nothing from it and a field
      // that grew would change the length.
      EXPECT_EQ(text.size(), 71U) << text;
      // The gauge takes columns 5 to 8, and the next four must stay blank before the diameter.
      EXPECT_EQ(text.substr(8, 4), "    ");
    }
  }
}

TEST(CopperWireTable, LastPageUnderTheHeaderAndAboveThePauses) {
  const auto c = AtPause(4);
  EXPECT_EQ(RowTrimmed(c->screen, 1),
            "           Diameter       Area        Length       Ohms Per     Max Current");
  EXPECT_EQ(RowTrimmed(c->screen, 2),
            "    AWG     (In.)        (Mils)      (Ft./Lb.)     1000 ft.       (Amps)");
  EXPECT_EQ(RowTrimmed(c->screen, 3), "   " + std::string(72, '='));
  for (int row = 9; row <= 18; ++row) EXPECT_EQ(RowTrimmed(c->screen, row), "") << row;
  // The border glyphs take several bytes each in UTF-8, so a string can't be filled with them by
  // count as it can with "=".
  EXPECT_EQ(RowTrimmed(c->screen, 19), std::string(24, ' ') + "╔" + Repeated("═", 20) + "╗");
  EXPECT_EQ(RowTrimmed(c->screen, 20), std::string(24, ' ') + "║ Copper Wire Table  ║");
  // The title box's bottom border lies under the pause box's top border.
  EXPECT_EQ(RowTrimmed(c->screen, 21), std::string(19, ' ') + "╔" + Repeated("═", 30) + "╗");
  EXPECT_EQ(RowTrimmed(c->screen, 22), std::string(19, ' ') + "║  Press any key to continue   ║");
}

TEST(CopperWireTable, EscOnlyEndsAPauseAndEveryVisitStartsAtTheFirstGauge) {
  Console c;
  c.keys.Keys("\x1b\x1b\x1b\x1b");
  EXPECT_EQ(reference::ShowCopperWireTable(c.screen), Next::MainMenu);
  EXPECT_EQ(c.keys.waits, 4);
  EXPECT_EQ(c.keys.Left(), 0U);
  // All four keys are used up, so the second visit stops at its first pause with page 1 showing. A
  // position kept from the first visit would put another gauge in row 4.
  EXPECT_THROW(reference::ShowCopperWireTable(c.screen), ScriptExhausted);
  EXPECT_EQ(RowTrimmed(c.screen, 4).substr(0, 18), "    0000    .46010");
  EXPECT_EQ(RowTrimmed(c.screen, 5).substr(0, 18), "    000     .40970");
}

}  // namespace
