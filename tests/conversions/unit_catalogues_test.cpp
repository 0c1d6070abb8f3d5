// SPDX-License-Identifier: GPL-2.0-or-later
// The unit catalogues and the current lists they fill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "console/fatal.hpp"
#include "console/numbers.hpp"
#include "conversions/current_lists.hpp"
#include "conversions/unit_catalogues.hpp"
#include "conversions/unit_picker.hpp"
#include "support/fakes.hpp"

namespace {

using conversions::CurrentLists;
using conversions::UnitCatalogue;

// Checks the built-in unit tables in three ways: by count and reference unit, by the list screen
// they produce, and by the exact text of names and factors compared with fixture files. The tables
// reach the picker through the current lists, which LoadCatalogue fills and whose entry count it
// returns. Entries are numbered from 1 there and in the expectations below, while the tables
// themselves are indexed from 0, so a table index is the entry number less one.
struct CatalogueCase {
  const UnitCatalogue* catalogue;
  std::string category;
  int count;
  std::vector<int> reference_units;  // the entries whose factor text is "1"
};

TEST(UnitCatalogue, CountsAndReferenceUnits) {
  // Volume has two reference units because a cubic decimeter (22) and a liter (27) are the same
  // amount.
  const std::vector<CatalogueCase> cases = {
      {&conversions::kDistanceCatalogue, "Distance", 36, {15}},
      {&conversions::kAreaCatalogue, "Area", 19, {10}},
      {&conversions::kVolumeCatalogue, "Volume", 34, {22, 27}},
      {&conversions::kWeightCatalogue, "Weight", 27, {19}},
      {&conversions::kPowerCatalogue, "Power", 9, {9}},
      {&conversions::kPressureCatalogue, "Pressure", 7, {4}},
      {&conversions::kTimeCatalogue, "Time", 9, {4}},
  };
  for (const CatalogueCase& test : cases) {
    SCOPED_TRACE(test.category);
    const UnitCatalogue& catalogue = *test.catalogue;
    EXPECT_EQ(catalogue.category, test.category);
    // A wrong count ends the whole test here, so the categories after it are not checked in that
    // run.
    ASSERT_EQ(catalogue.Count(), test.count);
    std::vector<int> ones;
    for (int entry = 1; entry <= catalogue.Count(); ++entry) {
      const auto& unit = catalogue.entries[static_cast<std::size_t>(entry - 1)];
      SCOPED_TRACE(std::string(unit.name));
      EXPECT_GE(unit.name.size(), 4U);
      // The upper limit is met exactly by "Short hundred-weights (avoir)", which has 29
      // characters.
      EXPECT_LE(unit.name.size(), 29U);
      EXPECT_GT(console::TextToNumber(unit.factor), 0.0);
      // Compares the text, not the number, so a factor respelled as "1.0" would drop out of the
      // reference units.
      if (unit.factor == "1") ones.push_back(entry);
    }
    EXPECT_EQ(ones, test.reference_units);
  }
}

// The order is part of the test data: the pages of unit_lists.txt are matched to it by position,
// and the lines of unit_factors.txt follow it too.
const std::vector<const UnitCatalogue*> kCatalogues = {
    &conversions::kDistanceCatalogue, &conversions::kAreaCatalogue,
    &conversions::kVolumeCatalogue,   &conversions::kWeightCatalogue,
    &conversions::kPowerCatalogue,    &conversions::kPressureCatalogue,
    &conversions::kTimeCatalogue,
};

// The unit names, as the From list of each category shows them.
TEST(UnitCatalogue, EveryNameOnItsFromList) {
  const auto pages = testing_support::FixturePages("unit_lists.txt");
  ASSERT_EQ(pages.size(), kCatalogues.size());
  for (std::size_t k = 0; k < kCatalogues.size(); ++k) {
    SCOPED_TRACE(std::string(kCatalogues[k]->category));
    testing_support::Console c;
    CurrentLists lists;
    const int count = conversions::LoadCatalogue(lists, *kCatalogues[k]);
    // No keys are scripted, so the picker draws its list and throws at the first read, which
    // leaves the finished page on the screen for comparison.
    EXPECT_THROW(conversions::FromPick(c.screen, lists, count), testing_support::ScriptExhausted);
    testing_support::ExpectPage(c.screen, pages[k]);
    // The row below the page must be blank, which catches a list running longer than its fixture.
    EXPECT_EQ(testing_support::RowTrimmed(c.screen, static_cast<int>(pages[k].size()) + 1), "");
  }
}

// Every factor text, one line "category|name|factor" each, in catalogue order.
TEST(UnitCatalogue, EveryFactorText) {
  std::vector<std::string> built_in;
  for (const UnitCatalogue* catalogue : kCatalogues) {
    for (const auto& unit : catalogue->entries) {
      // Names are held in code page 437 and are converted before the comparison, while factors
      // stay as text, so even ".5" changed to "0.5" would be noticed.
      built_in.push_back(std::string(catalogue->category) + "|" + console::ToUtf8(unit.name) + "|" +
                         std::string(unit.factor));
    }
  }
  const std::vector<std::string> expected = testing_support::FixtureLines("unit_factors.txt");
  ASSERT_EQ(built_in.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(built_in[k], expected[k]);
}

TEST(UnitCatalogue, TextsKeptCharacterForCharacter) {
  const auto& volume = conversions::kVolumeCatalogue.entries;
  // The blank after \xAC also ends the hex escape; a hex digit in its place, such as the c of
  // cups, would be read as part of the character code.
  EXPECT_EQ(volume[8].name, "\xAC cups");   // code page 437: one quarter
  EXPECT_EQ(volume[10].name, "\xAB cups");  // one half
  EXPECT_EQ(volume[9].name, "1/3 cups");
  const auto& distance = conversions::kDistanceCatalogue.entries;
  EXPECT_EQ(distance[21].name, "Light years");
  EXPECT_EQ(distance[21].factor, "1.056741176293466D-16");
  EXPECT_EQ(distance[3].factor, ".1988364");
  EXPECT_EQ(distance[4].factor, "4.970909E-03");
  EXPECT_EQ(conversions::kWeightCatalogue.entries[8].name, "Short hundred-weights (avoir)");
}

TEST(CurrentLists, LoadFillsEntriesOneToCountAndLeavesTheRest) {
  CurrentLists lists;
  // Entry 10 lies just past the nine power units, so it shows whether loading touches anything
  // beyond its own count.
  lists.Set(10, "Leftover", "2");
  EXPECT_EQ(conversions::LoadCatalogue(lists, conversions::kPowerCatalogue), 9);
  EXPECT_EQ(lists.Name(1), "BTUs/minute");
  EXPECT_EQ(lists.Factor(1), "5.689E-02");
  EXPECT_EQ(lists.Name(9), "Watts");
  EXPECT_EQ(lists.Factor(9), "1");
  EXPECT_EQ(lists.Name(10), "Leftover");
  // A later choice overwrites the entries it fills.
  EXPECT_EQ(conversions::LoadCatalogue(lists, conversions::kPressureCatalogue), 7);
  EXPECT_EQ(lists.Name(1), "Atmospheres");
  // Seven pressure units replace entries 1 to 7 and leave Watts from the earlier load in entry 9.
  // Stale entries therefore remain readable, and a list must be bounded by the count that
  // LoadCatalogue returned.
  EXPECT_EQ(lists.Name(9), "Watts");
}

TEST(CurrentLists, RoomForOneHundredSixtyTwoEntries) {
  CurrentLists lists;
  lists.Set(162, "Last", "3");
  EXPECT_EQ(lists.Name(162), "Last");
  // The nearest invalid subscripts on either side of the valid range 1 to 162.
  for (int entry : {0, 163}) {
    SCOPED_TRACE(entry);
    try {
      (void)lists.Name(entry);
      // Reached when the lookup returns instead of throwing; the failure does not end the test, so
      // the other subscript is still tried.
      ADD_FAILURE() << "no fatal error";
    } catch (const console::Fatal& error) {
      EXPECT_EQ(error.Message(), "Subscript out of range");
    }
  }
}

}  // namespace
