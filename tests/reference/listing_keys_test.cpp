// SPDX-License-Identifier: GPL-2.0-or-later
// The key window of the listings that Esc leaves: keys typed within half a second after a pause
// ends count as typed while the next page prints, as on the PC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference/reference.hpp"
#include "support/fakes.hpp"

namespace {

using shell::Next;
using testing_support::AtPauses;
using testing_support::Console;
using testing_support::ScriptedKeys;
using testing_support::ScriptExhausted;
using namespace std::chrono_literals;

TEST(ListingKeys, KeysTypedWithinHalfASecondAfterAPauseAreTakenByThePage) {
  struct Listing {
    const char* name;
    shell::ScreenRoutine show;
    int pauses;  // the final one included
  };
  const std::vector<Listing> listings = {
      {"base values", reference::ShowBaseValues, 19},
      {"ASCII codes", reference::ShowAsciiCodes, 7},
      {"extended codes", reference::ShowExtendedCodes, 10},
  };
  struct Case {
    std::string name;
    void (*type)(ScriptedKeys&, int pauses);
    bool leaves;  // returns to the main menu rather than waiting at a pause
    int waits;    // pauses waited for; -1: one less than the listing has
  };
  const std::vector<Case> cases = {
      {"a second Esc right after the one that ends a pause leaves",
       [](ScriptedKeys& k, int) {
         AtPauses(k, 1, "\x1b");
         k.After(300ms).Keys("\x1b");
       },
       true, 1},
      {"an Esc a second later only ends that pause",
       [](ScriptedKeys& k, int) { AtPauses(k, 2, "\x1b"); }, false, 3},
      {"other keys within the window are dropped, not taken by the next pause",
       [](ScriptedKeys& k, int) {
         AtPauses(k, 1);
         k.After(100ms).Keys("ab").After(250ms).Keys("c");
       },
       false, 2},
      {"on the last page an Esc within the window leaves without waiting at the final pause",
       [](ScriptedKeys& k, int pauses) {
         AtPauses(k, pauses - 1);
         k.After(450ms).Keys("\x1b");
       },
       true, -1},
  };
  for (const Listing& listing : listings) {
    for (const Case& test : cases) {
      SCOPED_TRACE(std::string(listing.name) + ": " + test.name);
      Console c;
      test.type(c.keys, listing.pauses);
      if (test.leaves) {
        EXPECT_EQ(listing.show(c.screen), Next::MainMenu);
      } else {
        EXPECT_THROW(listing.show(c.screen), ScriptExhausted);
      }
      EXPECT_EQ(c.keys.waits, test.waits < 0 ? listing.pauses - 1 : test.waits);
      EXPECT_EQ(c.keys.Left(), 0U);
    }
  }
}

}  // namespace
