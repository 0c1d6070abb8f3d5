// SPDX-License-Identifier: GPL-2.0-or-later
// The keys of the listings that Esc leaves: their rows print at the PC's pace with the pause's
// boxes last, every key typed moves one page, and Esc at a person's speed leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference/reference.hpp"
#include "support/fakes.hpp"

namespace {

using shell::Next;
using testing_support::AtPauses;
using testing_support::Console;
using testing_support::RowTrimmed;
using testing_support::ScriptedKeys;
using testing_support::ScriptExhausted;
using namespace std::chrono_literals;

constexpr const char* kPrompt = "Press any key to continue";

struct Listing {
  const char* name;
  shell::ScreenRoutine show;
  int pauses;      // the final one included
  int first_code;  // the code printed last before the first pause
  int first_row;   // the row it stands on
  int later_row;   // the row of the last code before each later pause
};

const std::vector<Listing> kListings = {
    {"base values", reference::ShowBaseValues, 19, 13, 17, 17},
    {"ASCII codes", reference::ShowAsciiCodes, 7, 46, 17, 16},
    {"extended codes", reference::ShowExtendedCodes, 10, 141, 16, 16},
};

// Whether the screen stands at the given pause (not the final one): its page and its boxes.
testing::AssertionResult StandsAtPause(const console::Screen& screen, const Listing& listing,
                                       int pause) {
  const int row = pause == 1 ? listing.first_row : listing.later_row;
  const std::string code = " " + std::to_string(listing.first_code + 14 * (pause - 1)) + " ";
  const std::string shown = RowTrimmed(screen, row);
  if (shown.find(code) == std::string::npos) {
    return testing::AssertionFailure()
           << "row " << row << " is \"" << shown << "\", not pause " << pause;
  }
  if (RowTrimmed(screen, 22).find(kPrompt) == std::string::npos) {
    return testing::AssertionFailure() << "no pause box";
  }
  return testing::AssertionSuccess();
}

TEST(ListingKeys, EveryKeyTypedMovesOnePage) {
  struct Case {
    std::string name;
    void (*type)(ScriptedKeys&);
    int waits;  // pauses that waited for a key
    int pause;  // the pause the listing stands at in the end
  };
  const std::vector<Case> cases = {
      {"a key a second after each pause", [](ScriptedKeys& k) { AtPauses(k, 3); }, 4, 4},
      {"keys 0.3 s apart, each typed while a page prints",
       [](ScriptedKeys& k) {
         AtPauses(k, 1);
         for (int key = 0; key < 4; ++key) k.After(300ms).Keys(" ");
       },
       2, 6},
      {"keys typed in one go while a page prints each end a pause",
       [](ScriptedKeys& k) {
         AtPauses(k, 1);
         k.After(100ms).Keys("ab").After(250ms).Keys("c");
       },
       2, 5},
      {"keys typed before the first page shows", [](ScriptedKeys& k) { k.Keys("xy"); }, 1, 3},
  };
  for (const Listing& listing : kListings) {
    for (const Case& test : cases) {
      SCOPED_TRACE(std::string(listing.name) + ": " + test.name);
      Console c;
      test.type(c.keys);
      EXPECT_THROW(listing.show(c.screen), ScriptExhausted);
      EXPECT_EQ(c.keys.waits, test.waits);
      EXPECT_TRUE(StandsAtPause(c.screen, listing, test.pause));
      EXPECT_EQ(c.keys.Left(), 0U);
    }
  }
}

TEST(ListingKeys, EscAtAPersonsSpeed) {
  struct Case {
    std::string name;
    void (*type)(ScriptedKeys&, int pauses);
    bool leaves;  // returns to the main menu rather than waiting at a pause
    int waits;    // pauses that waited for a key; -1: one less than the listing has
  };
  const std::vector<Case> cases = {
      {"Esc, then Esc 0.2 s later, leaves",
       [](ScriptedKeys& k, int) {
         AtPauses(k, 1, "\x1b");
         k.After(200ms).Keys("\x1b");
       },
       true, 1},
      {"Esc, then Esc 0.4 s later, leaves",
       [](ScriptedKeys& k, int) {
         AtPauses(k, 1, "\x1b");
         k.After(400ms).Keys("\x1b");
       },
       true, 1},
      {"Esc, then Esc 0.5 s later, leaves",
       [](ScriptedKeys& k, int) {
         AtPauses(k, 1, "\x1b");
         k.After(500ms).Keys("\x1b");
       },
       true, 1},
      {"x and Esc typed in one go leave",
       [](ScriptedKeys& k, int) {
         AtPauses(k, 1, "x");
         k.Keys("\x1b");
       },
       true, 1},
      {"a single Esc goes on", [](ScriptedKeys& k, int) { AtPauses(k, 1, "\x1b"); }, false, 2},
      {"an Esc a second later only ends that pause",
       [](ScriptedKeys& k, int) { AtPauses(k, 2, "\x1b"); }, false, 3},
      {"an Esc typed while the last page prints leaves without the final pause",
       [](ScriptedKeys& k, int pauses) {
         AtPauses(k, pauses - 1);
         k.After(100ms).Keys("\x1b");
       },
       true, -1},
  };
  for (const Listing& listing : kListings) {
    for (const Case& test : cases) {
      SCOPED_TRACE(std::string(listing.name) + ": " + test.name);
      Console c;
      test.type(c.keys, listing.pauses);
      if (test.leaves) {
        EXPECT_EQ(listing.show(c.screen), Next::MainMenu);
        EXPECT_EQ(RowTrimmed(c.screen, 22), "");  // left while a page printed
      } else {
        EXPECT_THROW(listing.show(c.screen), ScriptExhausted);
        EXPECT_TRUE(StandsAtPause(c.screen, listing, test.waits));
      }
      EXPECT_EQ(c.keys.waits, test.waits < 0 ? listing.pauses - 1 : test.waits);
      EXPECT_EQ(c.keys.Left(), 0U);
    }
  }
}

// Types a key the moment a pause's boxes first show, as many times as it is given.
struct AnswersTheBoxes : console::Presenter {
  AnswersTheBoxes(ScriptedKeys& typing, int times) : keys(typing), left(times) {}
  void Present(const console::Frame& frame) override {
    const bool box = console::FrameText(frame).find(kPrompt) != std::string::npos;
    if (box && !shown && left > 0) {
      keys.TypeNow(" ");
      --left;
    }
    shown = box;
  }
  ScriptedKeys& keys;
  int left;
  bool shown = false;
};

TEST(ListingKeys, TheFirstKeyAfterTheBoxesShowEndsThePause) {
  for (const Listing& listing : kListings) {
    SCOPED_TRACE(listing.name);
    ScriptedKeys keys;
    testing_support::SoundLog sound;
    AnswersTheBoxes person(keys, 4);
    console::Screen screen(keys, sound, &person);
    EXPECT_THROW(listing.show(screen), ScriptExhausted);
    EXPECT_EQ(keys.waits, 5);
    EXPECT_TRUE(StandsAtPause(screen, listing, 5));
  }
}

// What each frame shown showed, and when.
struct PrintLog : console::Presenter {
  explicit PrintLog(ScriptedKeys& clock) : keys(clock) {}
  struct Shown {
    console::Millis at;
    int rows;  // rows 3 to 17 that hold text
    bool box;
  };
  void Present(const console::Frame& frame) override {
    const std::string text = console::FrameText(frame);
    Shown shown{keys.Now(), 0, text.find(kPrompt) != std::string::npos};
    std::size_t start = 0;
    for (int row = 1; row <= 17; ++row) {
      const std::size_t end = text.find('\n', start);
      if (row >= 3 && end > start) ++shown.rows;
      start = end + 1;
    }
    frames.push_back(shown);
  }
  ScriptedKeys& keys;
  std::vector<Shown> frames;
};

TEST(ListingKeys, RowsPrintAtThePcsPaceAndTheBoxesShowLast) {
  for (const Listing& listing : kListings) {
    SCOPED_TRACE(listing.name);
    ScriptedKeys keys;
    testing_support::SoundLog sound;
    PrintLog log(keys);
    console::Screen screen(keys, sound, &log);
    EXPECT_THROW(listing.show(screen), ScriptExhausted);
    // A frame for each row of the first page, at an even pace, then one with the boxes.
    const auto& frames = log.frames;
    ASSERT_GE(frames.size(), 14U);
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_FALSE(frames[i].box);
      if (i > 0) {
        EXPECT_EQ(frames[i].rows, frames[i - 1].rows + 1);
        EXPECT_EQ(frames[i].at - frames[i - 1].at, frames[1].at - frames[0].at);
      }
    }
    EXPECT_TRUE(frames.back().box);
    EXPECT_EQ(frames.back().rows, frames[frames.size() - 2].rows);
    // About half a second for the page, as the PC took.
    EXPECT_GE(frames.back().at - frames.front().at, 450ms);
    EXPECT_LE(frames.back().at - frames.front().at, 600ms);
  }
}

}  // namespace
