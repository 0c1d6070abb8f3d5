// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in tables as their pages show them, row for row, so that a wrong character in any
// entry shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference/reference.hpp"
#include "support/fakes.hpp"

namespace {

using testing_support::Console;
using testing_support::ScriptExhausted;

TEST(ListingPages, EveryPageOfEveryTable) {
  struct Listing {
    const char* fixture;
    shell::ScreenRoutine show;
    int pauses_before;  // the pauses before the first page of the fixture
  };
  const std::vector<Listing> listings = {
      {"copper_wire.txt", reference::ShowCopperWireTable, 0},
      {"control_codes.txt", reference::ShowControlCodes, 0},
      {"ascii_codes.txt", reference::ShowAsciiCodes, 0},
      {"extended_codes.txt", reference::ShowExtendedCodes, 0},
      {"metric_prefixes.txt", reference::ShowMetricPrefixes, 0},
      // The meanings follow the letters on the graphics page.
      {"greek_meanings.txt", reference::ShowGreekAlphabet, 1},
  };
  for (const Listing& listing : listings) {
    const auto pages = testing_support::FixturePages(listing.fixture);
    ASSERT_FALSE(pages.empty()) << listing.fixture;
    for (std::size_t page = 0; page < pages.size(); ++page) {
      SCOPED_TRACE(std::string(listing.fixture) + " page " + std::to_string(page + 1));
      Console c;
      testing_support::AtPauses(c.keys, listing.pauses_before + static_cast<int>(page));
      EXPECT_THROW(listing.show(c.screen), ScriptExhausted);
      testing_support::ExpectPage(c.screen, pages[page]);
    }
    // No page beyond the last one.
    Console c;
    testing_support::AtPauses(c.keys, listing.pauses_before + static_cast<int>(pages.size()));
    EXPECT_EQ(listing.show(c.screen), shell::Next::MainMenu) << listing.fixture;
  }
}

}  // namespace
