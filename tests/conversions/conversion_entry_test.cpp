// SPDX-License-Identifier: GPL-2.0-or-later
// The conversion entry: title row, amount prompt, result through its template, and "Same unit.".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.hpp"
#include "conversions/conversion_entry.hpp"
#include "conversions/current_lists.hpp"
#include "conversions/unit_catalogues.hpp"
#include "support/fakes.hpp"

namespace {

using conversions::CurrentLists;
using conversions::kCurrencyWording;
using conversions::kUnitWording;
using shell::Next;
using testing_support::Console;
using testing_support::RowTrimmed;

// Runs the conversion entry on a fake console with typed keys, then checks the rows it leaves, its
// beeps and that no key is left over. Each test first fills a CurrentLists, from a unit catalogue
// or by hand, and passes the From and To entries by number. The script must hold the amount, Enter
// and one more key for the pause; when both numbers are equal, the pause key alone is enough.
const std::string kPauseRow = std::string(19, ' ') + "║  Press any key to continue   ║";

// Loads a catalogue into a fresh list, so that entries from one case cannot remain in the next.
CurrentLists Loaded(const conversions::UnitCatalogue& catalogue) {
  CurrentLists lists;
  conversions::LoadCatalogue(lists, catalogue);
  return lists;
}

// Row 12 as the unit wording prints it: the number right-aligned in columns 10 to 31.
std::string UnitResultRow(const std::string& number, const std::string& name) {
  // The number may have at most 22 characters: the subtraction is unsigned, and a longer number
  // would wrap it to a huge count. For 3.0480 it gives 9 + 16 blanks, so the digits stand in
  // columns 26 to 31 and the name starts in column 34.
  return std::string(9, ' ') + std::string(22 - number.size(), ' ') + number + "  " + name;
}

TEST(ConversionEntry, FeetToMetersScreen) {
  Console c;
  const CurrentLists lists = Loaded(conversions::kDistanceCatalogue);
  // Enter ends the amount and the space answers the pause prompt.
  c.keys.Keys("10\r ");
  EXPECT_EQ(conversions::ConversionEntry(c.screen, lists, 2, 15, kUnitWording),
            Next::ConversionsMenu);
  EXPECT_EQ(RowTrimmed(c.screen, 1), "         FROM Feet TO Meters");
  EXPECT_EQ(RowTrimmed(c.screen, 10), "         How many Feet ? 10");
  EXPECT_EQ(RowTrimmed(c.screen, 11), "");
  EXPECT_EQ(RowTrimmed(c.screen, 12), UnitResultRow("3.0480", "Meters"));
  // RowText is indexed from 0 and screen columns count from 1, hence 33 for column 34.
  EXPECT_EQ(c.screen.RowText(12).substr(33, 6), "Meters");  // column 34
  EXPECT_EQ(RowTrimmed(c.screen, 22), kPauseRow);
  EXPECT_EQ(c.keys.Left(), 0U);
  EXPECT_TRUE(c.sound.events.empty());
}

TEST(ConversionEntry, UnitResults) {
  struct Case {
    const conversions::UnitCatalogue* catalogue;
    float from;
    float to;
    std::string typed;
    std::string number;
  };
  using namespace conversions;  // NOLINT(google-build-using-namespace)
  // From and To are entry numbers in the catalogue, counted from 1, so reordering a catalogue
  // changes what these cases convert. The results carry the rounding of single precision, as in
  // the 999,999,986,991,104 shown for 1E+15, and must not be tidied to the exact figures.
  const std::vector<Case> cases = {
      {&kDistanceCatalogue, 18, 2, "1", "3,280.8000"},  // Kilometers to Feet
      {&kDistanceCatalogue, 2, 15, "-10", "-3.0480"},   // a negative amount
      {&kDistanceCatalogue, 2, 15, "0", "0.0000"},
      {&kDistanceCatalogue, 2, 15, "", "0.0000"},        // Enter alone reads 0
      {&kDistanceCatalogue, 15, 22, "1E+16", "1.0567"},  // to Light years, factor with D
      {&kDistanceCatalogue, 22, 15, "1", "%9,463,055,272,378,368.0000"},  // too wide by 4
      {&kDistanceCatalogue, 15, 20, "1", "%999,999,986,991,104.0000"},    // 1E+15 in single
      // The amount times the To factor, then divided: dividing first gives 2,770,000,128.0000.
      {&kDistanceCatalogue, 12, 19, "277", "2,769,999,872.0000"},  // Millimeters to Angstroms
      {&kVolumeCatalogue, 22, 27, "7.25", "7.2500"},               // Cu. decimeters to Liters
      {&kVolumeCatalogue, 8, 11, "3", "3.0000"},                   // Gills to half cups
      {&kAreaCatalogue, 13, 10, "3", "3,000,000.0000"},            // Sq. kilometers to Sq. meters
      {&kWeightCatalogue, 22, 19, "2.5", "2,500.0000"},            // Kilograms to Grams
      {&kPowerCatalogue, 8, 9, "1.5", "1,500.0000"},               // Kilowatts to Watts
      {&kPressureCatalogue, 2, 4, "1", "100,000.0000"},            // Bars to Pascals
      {&kTimeCatalogue, 4, 3, "2", "48.0000"},                     // Days to Hours
  };
  for (const Case& test : cases) {
    const CurrentLists lists = Loaded(*test.catalogue);
    const std::string to_name = lists.Name(static_cast<int>(test.to));
    SCOPED_TRACE(lists.Name(static_cast<int>(test.from)) + " to " + to_name + ", " + test.typed);
    Console c;
    c.keys.Keys(test.typed + "\r ");
    EXPECT_EQ(conversions::ConversionEntry(c.screen, lists, test.from, test.to, kUnitWording),
              Next::ConversionsMenu);
    // A number that fits is checked at fixed columns: index 9 is column 10, then come 22
    // characters of number, 2 blanks and the name. A wider one is printed whole behind a % sign:
    // 999,999,986,991,104.0000 has 24 characters, 2 more than the field, and takes 25 with the
    // sign.
    if (test.number.size() <= 22) {
      EXPECT_EQ(c.screen.RowText(12).substr(9, 22 + 2 + to_name.size()),
                std::string(22 - test.number.size(), ' ') + test.number + "  " + to_name);
    } else {
      // Wider than its field, the number pushes the name to the right.
      EXPECT_EQ(RowTrimmed(c.screen, 12), std::string(9, ' ') + test.number + "  " + to_name);
    }
  }
}

TEST(ConversionEntry, ResultBeyondSinglePrecisionSaysOverflow) {
  Console c;
  const CurrentLists lists = Loaded(conversions::kDistanceCatalogue);
  // The true result is near 9.5E+60, while single precision ends near 3.4E+38.
  c.keys.Keys("1E+30\r ");  // Light years to Fermis
  EXPECT_EQ(conversions::ConversionEntry(c.screen, lists, 22, 20, kUnitWording),
            Next::ConversionsMenu);
  EXPECT_EQ(RowTrimmed(c.screen, 10), "         How many Light years ? 1E+30");
  // The message takes the number's place but starts at column 10, not right-aligned, and the
  // unit's name still follows after two blanks.
  EXPECT_EQ(RowTrimmed(c.screen, 12), "         Overflow  Fermis");
  EXPECT_EQ(RowTrimmed(c.screen, 22), kPauseRow);
  EXPECT_EQ(c.keys.Left(), 0U);
}

TEST(ConversionEntry, SameUnitAsksForNothing) {
  for (const auto* wording : {&kUnitWording, &kCurrencyWording}) {
    SCOPED_TRACE(wording->title_lead_in);
    Console c;
    const CurrentLists lists = Loaded(conversions::kVolumeCatalogue);
    // The single key goes to the pause. If an amount were asked for, it would be consumed there
    // and the script would run out.
    c.keys.Keys("x");
    EXPECT_EQ(conversions::ConversionEntry(c.screen, lists, 11, 11, *wording),
              Next::ConversionsMenu);
    EXPECT_EQ(c.sound.events, std::vector<std::string>{"beep"});
    // Row 1 must be blank too: the title is left out when both units are the same. Rows from 21 on
    // belong to the pause box.
    for (int row = 1; row <= 20; ++row) {
      EXPECT_EQ(RowTrimmed(c.screen, row), row == 10 ? "         Same unit." : "") << row;
    }
    EXPECT_EQ(RowTrimmed(c.screen, 22), kPauseRow);
    EXPECT_EQ(c.keys.Left(), 0U);
  }
}

// The values are given as text, as a user could write them, including one without a leading zero.
// A result is the amount times the To value divided by the From value.
CurrentLists Currencies() {
  CurrentLists lists;
  lists.Set(1, "Dollar_Canada", "1.3");
  lists.Set(2, "Euro_Europe", ".65");
  lists.Set(3, "Yen_Japan", "150");
  return lists;
}

TEST(ConversionEntry, CurrencyWording) {
  Console c;
  const CurrentLists lists = Currencies();
  c.keys.Keys("100\r ");
  EXPECT_EQ(conversions::ConversionEntry(c.screen, lists, 1, 2, kCurrencyWording),
            Next::ConversionsMenu);
  EXPECT_EQ(RowTrimmed(c.screen, 1), "         [FROM]...Dollar_Canada   [TO]...Euro_Europe");
  EXPECT_EQ(RowTrimmed(c.screen, 10), "         How many Dollar_Canada...? 100");
  // 100 * .65 / 1.3 = 50, right-aligned in the 14 columns after the dollar sign.
  EXPECT_EQ(RowTrimmed(c.screen, 12), "         $       50.0000  Euro_Europe");
}

TEST(ConversionEntry, TypedNumbersNameTheEntryTheyRoundTo) {
  Console c;
  const CurrentLists lists = Currencies();
  c.keys.Keys("7\r ");
  // 2.7 and 3 both name entry 3 but are different numbers: the amount is asked for.
  conversions::ConversionEntry(c.screen, lists, 2.7f, 3, kCurrencyWording);
  // 2.7 rounds to 3 for the name and the value, so both sides are the yen and 7 * 150 / 150 gives
  // 7 back. The test for the same unit must therefore compare the numbers before they are rounded.
  EXPECT_EQ(RowTrimmed(c.screen, 1), "         [FROM]...Yen_Japan   [TO]...Yen_Japan");
  EXPECT_EQ(RowTrimmed(c.screen, 12), "         $        7.0000  Yen_Japan");
  EXPECT_TRUE(c.sound.events.empty());
}

}  // namespace

namespace {

// A zero From value is the divisor, so the entry must report it in the result row and carry on to
// the pause and the menu as after a normal result.
TEST(ConversionEntry, AFromValueOfZeroSaysDivisionByZero) {
  Console c;
  CurrentLists lists;
  lists.Set(1, "Peso_Nowhere", "0");
  lists.Set(2, "Dollar_USA", "1");
  c.keys.Keys("5\r ");
  EXPECT_EQ(conversions::ConversionEntry(c.screen, lists, 1, 2, kCurrencyWording),
            Next::ConversionsMenu);
  EXPECT_EQ(RowTrimmed(c.screen, 12), "         Division by zero  Dollar_USA");
  EXPECT_EQ(c.keys.Left(), 0U);
}

}  // namespace
