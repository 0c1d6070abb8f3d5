// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/browser_console.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "console/screen.hpp"
#include "console/timer.hpp"
#include "web/browser_keys.hpp"
#include "window/pixels.hpp"

// The page's side of the console: Module.page in index.html.
// clang-format off
EM_JS(void, PageShowPicture, (const std::uint8_t* rgba, int width, int height, int x, int y,
                              int w, int h), {
  Module.page.showPicture(HEAPU8, rgba, width, height, x, y, w, h);
});
EM_JS(void, PageShowText, (const char* utf8), { Module.page.showText(UTF8ToString(utf8)); });
EM_JS(void, PageSound, (double frequency_hz, double seconds), {
  Module.page.sound(frequency_hz, seconds);
});
EM_JS(void, PageEnded, (int status, const char* message), {
  Module.page.ended(status, UTF8ToString(message));
});
// Resolves when a key comes or after timeout_ms (never, when negative).
EM_ASYNC_JS(void, PageWaitForKeys, (int timeout_ms), {
  await Module.page.waitForKeys(timeout_ms);
});
// clang-format on

namespace web {
namespace {

constexpr double kBlinkMillis = window::kCursorBlinkMillis;
constexpr auto kTypeAheadPauseMillis = static_cast<double>(console::kTypeAheadPause.count());
using console::kBeepHz;
using console::kBeepSeconds;
using console::kTicksPerSecond;

class PageConsole : public console::KeySource, public console::Presenter, public console::Sound {
 public:
  console::KeyText Poll() override { return TakeKey(); }

  console::KeyText Wait() override {
    while (keys_.empty()) {
      PageWaitForKeys(MillisToBlink());
      Tick();
    }
    return TakeKey();
  }

  void DiscardTypeAhead() override {
    const double until = emscripten_get_now() + kTypeAheadPauseMillis;
    for (double now = emscripten_get_now(); now < until; now = emscripten_get_now()) {
      const int to_blink = MillisToBlink();
      const int left = static_cast<int>(until - now) + 1;
      PageWaitForKeys(to_blink < 0 ? left : std::min(left, to_blink));
      Tick();
    }
    keys_.clear();
  }

  console::Millis Now() override {
    return console::Millis(static_cast<console::Millis::rep>(emscripten_get_now()));
  }

  console::KeyText WaitUntil(console::Millis deadline) override {
    while (keys_.empty()) {
      const int left = MillisUntil(deadline);
      if (left <= 0) break;
      WaitAtMost(left);
    }
    return TakeKey();
  }

  void RestUntil(console::Millis deadline) override {
    for (int left = MillisUntil(deadline); left > 0; left = MillisUntil(deadline)) {
      WaitAtMost(left);
    }
  }

  void Present(const console::Frame& frame) override {
    frame_ = frame;
    cursor_on_ = true;
    next_blink_ = emscripten_get_now() + kBlinkMillis;
    window::Render(frame_, true, picture_);
    source_.resize(picture_.rgb.size() / 3 * 4);
    CopyToSource({0, 0, picture_.width, picture_.height});
    presented_ = true;
    ShowScaled({0, 0, shown_width_, shown_height_});
    std::string text = console::FrameText(frame_);
    if (text != text_) {
      text_ = std::move(text);
      PageShowText(text_.c_str());
    }
  }

  void Beep() override { PageSound(kBeepHz, kBeepSeconds); }

  void Tone(double frequency_hz, double ticks) override {
    PageSound(frequency_hz, ticks / kTicksPerSecond);
  }

  // A key press from the page; true when it is one of the PC's keys.
  bool Key(std::string_view name, Modifiers modifiers) {
    std::optional<console::KeyText> key = KeyOfBrowserKey(name, modifiers);
    if (!key) return false;
    keys_.push_back(std::move(*key));
    return true;
  }

 private:
  bool Blinking() const { return frame_.mode == console::DisplayMode::TextScreen; }

  int MillisUntil(console::Millis deadline) const {
    const double left = static_cast<double>(deadline.count()) - emscripten_get_now();
    return left <= 0 ? 0 : static_cast<int>(left) + 1;
  }

  // Yields to the page until a key comes, the cursor blinks or the given time has passed.
  void WaitAtMost(int millis) {
    const int to_blink = MillisToBlink();
    PageWaitForKeys(to_blink < 0 ? millis : std::min(millis, to_blink));
    Tick();
  }

  // Milliseconds until the cursor blinks; -1 when it does not.
  int MillisToBlink() const {
    if (!Blinking()) return -1;
    const double left = next_blink_ - emscripten_get_now();
    return left <= 0 ? 0 : static_cast<int>(left) + 1;
  }

  void Tick() {
    const double now = emscripten_get_now();
    if (!Blinking() || now < next_blink_) return;
    cursor_on_ = !cursor_on_;
    next_blink_ = now + kBlinkMillis;
    const int row = frame_.cursor_row;
    const int column = frame_.cursor_column;
    window::RenderTextCell(frame_, row, column, cursor_on_, picture_);
    const window::Area cell{(column - 1) * window::kCellWidth, (row - 1) * window::kTextCellHeight,
                            window::kCellWidth, window::kTextCellHeight};
    CopyToSource(cell);
    ShowScaled(
        window::TouchedArea(cell, picture_.width, picture_.height, shown_width_, shown_height_));
  }

 public:
  // The canvas's size in screen pixels: the picture is shown in the largest 4:3 area that fits,
  // as the PC's monitor showed it.
  void Resize(int width, int height) {
    const window::Area area =
        window::DisplayArea(std::max(width, 320), std::max(height, 240), window::Aspect::Monitor);
    shown_width_ = area.width;
    shown_height_ = area.height;
    shown_.resize(static_cast<std::size_t>(shown_width_) * shown_height_ * 4);
    if (presented_) ShowScaled({0, 0, shown_width_, shown_height_});
  }

 private:
  // The picture's pixels in the canvas's form, red, green, blue and an opaque alpha.
  void CopyToSource(const window::Area& part) {
    for (int y = part.y; y < part.y + part.height; ++y) {
      for (int x = part.x; x < part.x + part.width; ++x) {
        const window::Rgb colour = picture_.At(x, y);
        const std::size_t at = (static_cast<std::size_t>(y) * picture_.width + x) * 4;
        source_[at] = colour.red;
        source_[at + 1] = colour.green;
        source_[at + 2] = colour.blue;
        source_[at + 3] = 255;
      }
    }
  }

  // Scales a part of the shown picture (canvas pixels) anew and hands it to the canvas.
  void ShowScaled(const window::Area& part) {
    const window::PixelRows source{source_.data(), picture_.width, picture_.height,
                                   static_cast<std::size_t>(picture_.width) * 4};
    const window::PixelRows target{shown_.data(), shown_width_, shown_height_,
                                   static_cast<std::size_t>(shown_width_) * 4};
    window::ScaleSharp(source, target, 4, part);
    PageShowPicture(shown_.data(), shown_width_, shown_height_, part.x, part.y, part.width,
                    part.height);
  }

  console::KeyText TakeKey() {
    if (keys_.empty()) return {};
    console::KeyText key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }

  console::Frame frame_;
  window::Picture picture_;
  std::vector<std::uint8_t> source_;
  bool presented_ = false;
  int shown_width_ = 0;
  int shown_height_ = 0;
  std::vector<std::uint8_t> shown_;
  std::string text_;
  bool cursor_on_ = true;
  double next_blink_ = 0;
  std::deque<console::KeyText> keys_;
};

PageConsole* g_console = nullptr;
// The canvas size the page asked for last; kept for the console of the next run.
int g_room_width = 1067;
int g_room_height = 800;

}  // namespace

int RunInBrowser(const std::function<int(console::Screen&, std::string&)>& program) {
  PageConsole page;
  page.Resize(g_room_width, g_room_height);
  g_console = &page;
  console::Screen screen(page, page, &page);
  std::string fatal_message;
  const int status = program(screen, fatal_message);
  g_console = nullptr;
  PageEnded(status, fatal_message.c_str());
  return status;
}

}  // namespace web

// Called by the page for every key press while the program runs: 1 when the key is the
// program's, so that the page keeps it from the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int dorvantix_key(const char* name, int modifiers) {
  if (web::g_console == nullptr) return 0;
  const web::Modifiers held{(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0,
                            (modifiers & 8) != 0};
  return web::g_console->Key(name, held) ? 1 : 0;
}

// Called by the page when the room for the picture changes (screen pixels).
extern "C" EMSCRIPTEN_KEEPALIVE void dorvantix_resize(int width, int height) {
  web::g_room_width = width;
  web::g_room_height = height;
  if (web::g_console != nullptr) web::g_console->Resize(width, height);
}
