// SPDX-License-Identifier: GPL-2.0-or-later
// The metric prefixes: one page of 16 rows and the plain pause.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/cp437.hpp"
#include "console/screen.hpp"
#include "reference/reference.hpp"
#include "support/fakes.hpp"

namespace {

using shell::Next;
using testing_support::Console;
using testing_support::Placed;
using testing_support::RowTrimmed;
using testing_support::ScriptExhausted;

TEST(MetricPrefixes, OnePageAboveThePausePrompt) {
  Console c;
  // No key is scripted, so the routine throws when its pause asks for one, and the screen stays as
  // it stood there for the checks below.
  EXPECT_THROW(reference::ShowMetricPrefixes(c.screen), ScriptExhausted);
  const console::Screen& screen = c.screen;
  EXPECT_EQ(RowTrimmed(screen, 1), std::string(34, ' ') + "Multiplication");
  EXPECT_EQ(RowTrimmed(screen, 2),
            "    Prefix      Abbreviation          Factor        Pronunciation");
  EXPECT_EQ(RowTrimmed(screen, 3), "    " + std::string(61, '='));
  // Sampled rows, not the whole page: the 16 prefixes fill rows 4 to 19 from the largest factor
  // down, and the empty row 20 shows that nothing follows atto.
  const std::vector<std::pair<int, std::string>> rows = {
      {4, Placed({{6, "exa"}, {22, "E"}, {39, "10^18"}, {57, "ex'a"}})},
      {10, Placed({{6, "hecto"}, {22, "h"}, {39, "10^2"}, {57, "hek'to"}})},
      {11, Placed({{6, "deka"}, {22, "da"}, {39, "10"}, {57, "dek'a"}})},
      {15, Placed({{6, "micro"}, {22, "\xE6"}, {39, "10^-6"}, {57, "mi'kro"}})},  // µ
      {18, Placed({{6, "femto"}, {22, "f"}, {39, "10^-15"}, {57, "fem'to"}})},
      {19, Placed({{6, "atto"}, {22, "a"}, {39, "10^-18"}, {57, "at'to"}})},
      {20, ""},
      {22, std::string(19, ' ') + "║  Press any key to continue   ║"},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(RowTrimmed(screen, row), text) << row;
  // The row text above compares glyphs; this pins the stored code, 230 being the 0xE6 placed at
  // column 22 of the micro row.
  EXPECT_EQ(screen.CellAt(15, 22).code, 230);
}

TEST(MetricPrefixes, AnyOneKeyReturnsToTheMainMenu) {
  Console c;
  // The explicit length 2 keeps the leading NUL, which would otherwise end the literal and leave
  // an empty key.
  c.keys.Type(std::string("\0H", 2)).Keys("\x1b");
  EXPECT_EQ(reference::ShowMetricPrefixes(c.screen), Next::MainMenu);
  // The Esc is still unread, so the two-character key ended the pause as one key.
  EXPECT_EQ(c.keys.Left(), 1U);
}

}  // namespace
