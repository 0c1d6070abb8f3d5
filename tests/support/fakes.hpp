// SPDX-License-Identifier: GPL-2.0-or-later
// Test doubles for the console's platform: a scripted keyboard, a sound log, a frame counter.
#pragma once

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "console/fatal.hpp"
#include "console/graphics_page.hpp"
#include "console/screen.hpp"

namespace testing_support {

// Raised when a screen waits for a key after the script has run out.
struct ScriptExhausted {};

// Keys typed ahead, in order, on a clock of its own. Keys are typed at the script's time, which
// only Pause and After move on; the program's time moves only while it waits. So a poll sees the
// keys typed by the time the program last waited, and a wait moves the clock to its key's time.
class ScriptedKeys : public console::KeySource {
 public:
  // How much later a Pause types the keys after it: more than any key window.
  static constexpr console::Millis kPauseStep{1000};
  // How long dropping the type-ahead lets pass first.
  static constexpr console::Millis kDiscardPause{400};

  ScriptedKeys() = default;
  ScriptedKeys(std::initializer_list<std::string> keys) {
    for (const auto& k : keys) Type(k);
  }
  // Each character of text is one key; use Type for a two-character extended key.
  ScriptedKeys& Keys(const std::string& text) {
    for (char c : text) Type(std::string(1, c));
    return *this;
  }
  ScriptedKeys& Type(const std::string& key) {
    queue_.push_back({key, typing_});
    return *this;
  }
  // The keys after it are typed a second later.
  ScriptedKeys& Pause() { return After(kPauseStep); }
  ScriptedKeys& After(console::Millis later) {
    typing_ += later;
    return *this;
  }
  // Types a key at the program's time now, as a person does who answers what the screen shows.
  ScriptedKeys& TypeNow(const std::string& key) {
    typing_ = std::max(typing_, now_);
    return Type(key);
  }

  console::KeyText Wait() override {
    ++waits;
    if (queue_.empty()) throw ScriptExhausted{};
    return Take();
  }
  console::KeyText WaitUntil(console::Millis deadline) override {
    if (queue_.empty() || queue_.front().at > deadline) {
      now_ = std::max(now_, deadline);
      return {};
    }
    return Take();
  }
  void RestUntil(console::Millis deadline) override {
    ++rests;
    now_ = std::max(now_, deadline);
  }
  console::Millis Now() override { return now_; }
  void DiscardTypeAhead() override {
    ++discards;
    now_ += kDiscardPause;
    while (!queue_.empty() && queue_.front().at <= now_) queue_.pop_front();
  }
  std::size_t Left() const { return queue_.size(); }

  int waits = 0;
  int discards = 0;
  int rests = 0;

 private:
  struct Typed {
    std::string key;
    console::Millis at;
  };
  console::KeyText Take() {
    now_ = std::max(now_, queue_.front().at);
    std::string key = std::move(queue_.front().key);
    queue_.pop_front();
    return key;
  }
  std::deque<Typed> queue_;
  console::Millis typing_{0};
  console::Millis now_{0};
};

// Keys struck at the pauses of a listing, each a second after the one before, when the page it
// ends stands on the screen: the checks of the rows find nothing waiting and the pause takes it.
inline void AtPauses(ScriptedKeys& keys, int count, const std::string& key = " ") {
  for (int pause = 0; pause < count; ++pause) keys.Pause().Type(key);
}

struct SoundLog : console::Sound {
  void Beep() override { events.push_back("beep"); }
  void Tone(double hz, double ticks) override {
    events.push_back("tone " + std::to_string(static_cast<int>(hz)) + " " +
                     std::to_string(static_cast<int>(ticks)));
  }
  std::vector<std::string> events;
};

struct FrameLog : console::Presenter {
  void Present(const console::Frame& frame) override { frames.push_back(frame); }
  std::vector<console::Frame> frames;
};

// A screen with its scripted keyboard and sound log, for tests.
struct Console {
  ScriptedKeys keys;
  SoundLog sound;
  console::Screen screen{keys, sound};
};

// Pixels of the graphics page from (x, y), width by height, as lines of '#' for colour 1 and '.'
// for colour 0, each line ended by a newline.
std::string PixelRows(const console::GraphicsPage& page, int x, int y, int width, int height);
std::string PixelRows(const console::Frame& frame, int x, int y, int width, int height);
// The 8 x 8 pixels of one cell of the text grid, the same way.
std::string CellPixels(const console::GraphicsPage& page, int row, int column);

// A row of the screen as UTF-8, for readable assertions.
std::string RowUtf8(const console::Screen& screen, int row);
// The row with trailing blanks removed.
std::string RowTrimmed(const console::Screen& screen, int row);
// A row built from code page 437 texts that start at the given columns, blanks between them, as
// UTF-8 (to compare with RowTrimmed).
std::string Placed(const std::vector<std::pair<int, std::string>>& texts);

// The message of the fatal error the action ends in, or "" when it ends normally.
template <typename Action>
std::string FatalMessageOf(Action action) {
  try {
    action();
  } catch (const console::Fatal& error) {
    return error.Message();
  }
  return "";
}

// A text fixture of tests/fixtures as its lines, read as UTF-8.
std::vector<std::string> FixtureLines(const std::string& name);
// A fixture of listing pages: "@page N" begins each page, the lines after it are the page's rows
// from row 1, trailing blanks removed.
std::vector<std::vector<std::string>> FixturePages(const std::string& name);
// Holds rows 1 to page.size() of the screen against a fixture page. From row 18 on a row may go on
// past its text with a box of the pause rows.
void ExpectPage(const console::Screen& screen, const std::vector<std::string>& page);

}  // namespace testing_support
