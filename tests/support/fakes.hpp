// Test doubles for the console's platform: a scripted keyboard, a sound log, a frame counter.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "console/graphics_page.hpp"
#include "console/screen.hpp"

namespace testing_support {

// Raised when a screen waits for a key after the script has run out.
struct ScriptExhausted {};

// Keys typed ahead, in order. A pause mark stands for time passing: keys after it were typed
// later, so a poll before it sees nothing waiting, and dropping the type-ahead stops at it.
class ScriptedKeys : public console::KeySource {
 public:
  ScriptedKeys() = default;
  ScriptedKeys(std::initializer_list<std::string> keys) {
    for (const auto& k : keys) Type(k);
  }
  // Each character of text is one key; use Type for a two-character extended key.
  ScriptedKeys& Keys(const std::string& text) {
    for (char c : text) queue_.push_back(std::string(1, c));
    return *this;
  }
  ScriptedKeys& Type(const std::string& key) {
    queue_.push_back(key);
    return *this;
  }
  ScriptedKeys& Pause() {
    queue_.push_back(kPause);
    return *this;
  }

  console::KeyText Poll() override {
    if (queue_.empty()) return {};
    std::string key = queue_.front();
    queue_.pop_front();
    return key == kPause ? std::string() : key;
  }
  console::KeyText Wait() override {
    ++waits;
    while (!queue_.empty() && queue_.front() == kPause) queue_.pop_front();
    if (queue_.empty()) throw ScriptExhausted{};
    std::string key = queue_.front();
    queue_.pop_front();
    return key;
  }
  void DiscardTypeAhead() override {
    ++discards;
    while (!queue_.empty() && queue_.front() != kPause) queue_.pop_front();
  }
  std::size_t Left() const { return queue_.size(); }

  int waits = 0;
  int discards = 0;

 private:
  inline static const std::string kPause = std::string("\xff\xffpause", 7);
  std::deque<std::string> queue_;
};

// Keys struck at the pauses of a listing: each comes after more idle polls than a page makes, so
// the checks of the rows find nothing waiting and the pause takes the key.
inline void AtPauses(ScriptedKeys& keys, int count, const std::string& key = " ") {
  for (int pause = 0; pause < count; ++pause) {
    for (int poll = 0; poll < 20; ++poll) keys.Pause();
    keys.Type(key);
  }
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

// A text fixture of tests/fixtures as its lines, read as UTF-8.
std::vector<std::string> FixtureLines(const std::string& name);
// A fixture of listing pages: "@page N" begins each page, the lines after it are the page's rows
// from row 1, trailing blanks removed.
std::vector<std::vector<std::string>> FixturePages(const std::string& name);
// Holds rows 1 to page.size() of the screen against a fixture page. From row 18 on a row may go on
// past its text with a box of the pause rows.
void ExpectPage(const console::Screen& screen, const std::vector<std::string>& page);

}  // namespace testing_support
