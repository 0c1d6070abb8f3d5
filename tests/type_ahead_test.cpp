// SPDX-License-Identifier: GPL-2.0-or-later
// Keys typed ahead and pasted, and a cursor key whose bytes come in two reads a millisecond apart
// behind a queue of work: the real program on a pseudo-terminal, its screen played on libvterm
// and compared with the model's after the same keys. A key is the key it was however busy the
// program and wherever the link split its bytes. And a size change that changes nothing draws
// nothing.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vterm.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.hpp"
#include "console/screen.hpp"
#include "support/emulator.hpp"
#include "support/fakes.hpp"
#include "support/program_on_pty.hpp"
#include "support/program_run.hpp"
#include "support/waiting_program.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// One key: the bytes the terminal sends, the key text the model gets.
struct Key {
  std::string sent;
  console::KeyText model;
};

const Key kRight{"\033[C", std::string("\0M", 2)};
const Key kDownCsi{"\033[B", std::string("\0P", 2)};
const Key kDownSs3{"\033OB", std::string("\0P", 2)};

void AddText(std::vector<Key>& keys, const std::string& text) {
  for (const char c : text) keys.push_back({std::string(1, c), std::string(1, c)});
}

// One distance conversion from the conversions menu, back to it when more follow: From the
// unit right of the first, To the one below the first (Down typed as down), an amount, the
// result's pause.
void AddConversion(std::vector<Key>& keys, const Key& down, int amount, bool last) {
  AddText(keys, "1");
  keys.push_back(kRight);
  AddText(keys, "\r");
  keys.push_back(down);
  AddText(keys, "\r" + std::to_string(amount) + "\r");
  if (!last) AddText(keys, "x");
}

std::string SentBytes(const std::vector<Key>& keys) {
  std::string bytes;
  for (const Key& key : keys) bytes += key.sent;
  return bytes;
}

// The model's frame after the keys, all typed ahead at once.
console::Frame ModelAfter(const std::vector<Key>& keys, std::size_t& left) {
  testing_support::ScriptedKeys script;
  for (const Key& key : keys) script.Type(key.model);
  const std::vector<console::Frame> run = testing_support::FramesOfRun(script);
  left = script.Left();
  return run.empty() ? console::Frame{} : run.back();
}

// The rows where the emulator differs from the frame, as text; empty when none do.
std::string Differences(const testing_support::Emulator& emulator, const console::Frame& frame) {
  std::ostringstream out;
  for (int row = 0; row < console::kRows; ++row) {
    bool differs = false;
    for (int column = 0; column < console::kColumns; ++column) {
      const VTermScreenCell cell = emulator.CellAt(row, column);
      const char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      differs = differs || shown != console::GlyphOf(frame.at(row + 1, column + 1).code);
    }
    if (differs) out << " row " << row + 1;
  }
  const VTermPos cursor = emulator.Cursor();
  if (cursor.row != frame.cursor_row - 1 || cursor.col != frame.cursor_column - 1) {
    out << " the cursor";
  }
  return out.str();
}

// The program on a pseudo-terminal with libvterm answering for the terminal.
class PlayedProgram {
 public:
  explicit PlayedProgram(const std::filesystem::path& directory,
                         const std::vector<std::string>& options = {})
      : program_("xterm-256color", directory, {}, {}, options) {}

  bool Started() const { return program_.Started(); }
  // Plays what the program writes for a while, answering as the emulator does.
  void Settle(int quiet_ms) {
    for (std::string bytes; !(bytes = program_.ReadSome(quiet_ms)).empty();) {
      played_ += bytes.size();
      written_ += bytes;
      emulator_.Play(bytes);
      program_.Send(emulator_.TakeAnswers());
    }
  }
  // Until the program waits for a key with no deadline, all it wrote played.
  void SettleUntilWaiting() {
    for (const auto until = Clock::now() + std::chrono::seconds(20);
         testing_support::kSeesWaits && Clock::now() < until;) {
      Settle(10);
      if (program_.WaitsForAKey()) {
        Settle(0);
        return;
      }
    }
    Settle(1000);
  }
  // Sends the first piece, then the second a millisecond later, while the output is played: a
  // long type-ahead fills the terminal's input, which the program empties only as it goes on.
  void SendSplit(const std::string& first, const std::string& second) {
    std::atomic<bool> sent{false};
    std::thread sender([&] {
      program_.Send(first);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      program_.Send(second);
      sent = true;
    });
    while (!sent) Settle(5);
    sender.join();
  }
  const testing_support::Emulator& Screen() const { return emulator_; }
  std::size_t Played() const { return played_; }
  // What the program wrote since the last call.
  std::string TakeWritten() { return std::exchange(written_, {}); }
  void Send(const std::string& bytes) { program_.Send(bytes); }
  void Signal(int number) { program_.Signal(number); }

 private:
  testing_support::ProgramOnPty program_;
  std::size_t played_ = 0;
  std::string written_;
  testing_support::Emulator emulator_{console::kRows, console::kColumns};
};

struct Case {
  std::string name;
  int conversions;  // typed ahead of the last one
  Key down;         // the last conversion's Down
  enum Where { kInDown, kInPasteStart, kInPasteEnd } where;
  std::size_t split;  // bytes of the piece that holds the split before the second read
  bool bracketed;     // the keys come as a bracketed paste
};

void PlayCase(const Case& test, const std::filesystem::path& directory) {
  std::vector<Key> keys;
  AddText(keys, "i");
  std::vector<Key> ahead;
  for (int conversion = 0; conversion < test.conversions; ++conversion) {
    AddConversion(ahead, conversion % 2 == 0 ? kDownCsi : kDownSs3, conversion + 2, false);
  }
  std::vector<Key> last;
  AddConversion(last, test.down, 7, true);

  constexpr std::string_view kPasteStart = "\033[200~";
  constexpr std::string_view kPasteEnd = "\033[201~";
  std::string first;
  std::string second;
  const std::string before_down = SentBytes(ahead) + "1" + kRight.sent + "\r";
  const std::string after_down = "\r7\r";
  if (test.where == Case::kInDown) {
    first = before_down + test.down.sent.substr(0, test.split);
    second = test.down.sent.substr(test.split) + after_down;
    if (test.bracketed) {
      first = std::string(kPasteStart) + first;
      second += kPasteEnd;
    }
  } else if (test.where == Case::kInPasteStart) {
    first = kPasteStart.substr(0, test.split);
    second = std::string(kPasteStart.substr(test.split)) + before_down + test.down.sent +
             after_down + std::string(kPasteEnd);
  } else {
    first = std::string(kPasteStart) + before_down + test.down.sent + after_down +
            std::string(kPasteEnd.substr(0, test.split));
    second = kPasteEnd.substr(test.split);
  }

  keys.insert(keys.end(), ahead.begin(), ahead.end());
  keys.insert(keys.end(), last.begin(), last.end());
  std::size_t left = 0;
  const console::Frame model = ModelAfter(keys, left);
  ASSERT_EQ(left, 0u) << "the model left keys unread";
  const std::string model_text = console::FrameText(model);
  ASSERT_NE(model_text.find("How many Feet ? 7"), std::string::npos) << model_text;

  PlayedProgram program(directory);
  ASSERT_TRUE(program.Started());
  program.SettleUntilWaiting();
  program.SendSplit("i", "");
  program.SettleUntilWaiting();
  program.SendSplit(first, second);
  program.SettleUntilWaiting();
  std::string differences = Differences(program.Screen(), model);
  // A slow machine may still be drawing: the screen is given a while longer before it counts.
  for (const auto until = Clock::now() + std::chrono::seconds(5);
       !differences.empty() && Clock::now() < until;) {
    program.Settle(500);
    differences = Differences(program.Screen(), model);
  }
  EXPECT_EQ(differences, "") << test.name << ": the screen should be\n" << model_text;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const int conversions : {0, 5, 50, 300}) {
    for (const Key* down : {&kDownCsi, &kDownSs3}) {
      for (std::size_t split = 1; split < down->sent.size(); ++split) {
        cases.push_back({std::to_string(conversions) + " ahead, " +
                             (down == &kDownCsi ? "CSI" : "SS3") + " Down split after byte " +
                             std::to_string(split),
                         conversions, *down, Case::kInDown, split, false});
      }
    }
  }
  for (const int conversions : {5, 50}) {
    const std::string ahead = std::to_string(conversions) + " pasted";
    cases.push_back(
        {ahead + ", Down split after byte 1", conversions, kDownCsi, Case::kInDown, 1, true});
    for (std::size_t split = 1; split < 6; ++split) {
      cases.push_back({ahead + ", the paste's start split after byte " + std::to_string(split),
                       conversions, kDownCsi, Case::kInPasteStart, split, true});
      cases.push_back({ahead + ", the paste's end split after byte " + std::to_string(split),
                       conversions, kDownCsi, Case::kInPasteEnd, split, true});
    }
  }
  return cases;
}

TEST(TypeAhead, EveryKeyIsTheKeyItWasHoweverBusyTheProgramAndWhereverItsBytesSplit) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("dorvantix-type-ahead-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  // The model runs where the program does: neither finds a currency file.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(directory);
  for (const Case& test : Cases()) {
    SCOPED_TRACE(test.name);
    PlayCase(test, directory);
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(directory);
}

// A SIGWINCH with the size as it was (a terminal's own, or kill -WINCH) leaves the screen as it
// is: nothing is drawn again. A Ctrl-Z and fg still draws it whole.
TEST(TypeAhead, ASizeChangeThatChangesNothingDrawsNothing) {
  if (!testing_support::kSeesWaits) GTEST_SKIP() << "the program's waits cannot be seen here";
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("dorvantix-winch-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  {
    PlayedProgram program(directory);
    ASSERT_TRUE(program.Started());
    program.SettleUntilWaiting();
    const std::size_t before = program.Played();
    program.Signal(SIGWINCH);
    program.SettleUntilWaiting();
    program.Settle(100);
    EXPECT_EQ(program.Played(), before);
    program.Signal(SIGCONT);
    program.SettleUntilWaiting();
    EXPECT_GT(program.Played(), before) << "SIGCONT should draw the screen again";
  }
  std::filesystem::remove_all(directory);
}

// --whole-rows, for a screen reader: the picker's moved highlight is written as its rows whole and
// the cursor stands on the highlighted unit; the screen is the model's otherwise.
TEST(WholeRows, TheMovedHighlightsRowsGoOutWholeAndTheCursorStandsOnIt) {
  if (!testing_support::kSeesWaits) GTEST_SKIP() << "the program's waits cannot be seen here";
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("dorvantix-whole-rows-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  {
    PlayedProgram program(directory, {"--whole-rows"});
    ASSERT_TRUE(program.Started());
    program.SettleUntilWaiting();
    program.Send("i");
    program.SettleUntilWaiting();
    program.Send("1");
    program.SettleUntilWaiting();
    program.TakeWritten();
    program.Send(kRight.sent);
    program.SettleUntilWaiting();
    const std::string written = program.TakeWritten();
    // The row from its first column, blanks and all: "   Inches", the gap, then "Feet".
    EXPECT_NE(written.find("   Inches" + std::string(35, ' ')), std::string::npos)
        << testing::PrintToString(written);
    EXPECT_NE(written.find("Feet"), std::string::npos) << testing::PrintToString(written);
    std::vector<Key> keys;
    AddText(keys, "i1");
    keys.push_back(kRight);
    std::size_t left = 0;
    console::Frame model = ModelAfter(keys, left);
    // The model's cursor stands after "Feet" (row 4, column 49); the reader's on its F.
    EXPECT_EQ(model.cursor_column, 49);
    model.cursor_column = 45;
    EXPECT_EQ(Differences(program.Screen(), model), "");
  }
  std::filesystem::remove_all(directory);
}

}  // namespace
