#include "web/browser_console.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "console/cp437.hpp"
#include "console/screen.hpp"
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

constexpr double kBlinkMillis = 250;
constexpr double kTypeAheadPauseMillis = 400;
// The PC's timer: 1193180 Hz divided by 65536.
constexpr double kTicksPerSecond = 1193180.0 / 65536.0;
// BASIC's BEEP: 800 Hz for a quarter of a second.
constexpr double kBeepHz = 800.0;
constexpr double kBeepSeconds = 0.25;

// The frame's rows as UTF-8 for the page's text view, trailing blanks left off; on the graphics
// page a drawn letter reads as the letter it depicts.
std::string FrameText(const console::Frame& frame) {
  std::string text;
  for (int row = 1; row <= console::kRows; ++row) {
    std::string line;
    std::size_t kept = 0;
    for (int column = 1; column <= console::kColumns; ++column) {
      const char32_t depicted = frame.DepictedAt(row, column);
      const char32_t glyph =
          depicted != 0 ? depicted : console::GlyphOf(frame.at(row, column).code);
      console::AppendUtf8(line, glyph);
      if (glyph != U' ') kept = line.size();
    }
    line.resize(kept);
    text.append(line).push_back('\n');
  }
  return text;
}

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

  void Present(const console::Frame& frame) override {
    frame_ = frame;
    cursor_on_ = true;
    next_blink_ = emscripten_get_now() + kBlinkMillis;
    window::Render(frame_, true, picture_);
    width_ = static_cast<int>(picture_.rgb.size() / 3 / window::kPictureHeight);
    rgba_.resize(picture_.rgb.size() / 3 * 4);
    Show(0, 0, width_, window::kPictureHeight);
    std::string text = FrameText(frame_);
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
    const int cell_width = width_ / console::kColumns;
    const int cell_height = window::kPictureHeight / console::kRows;
    Show((column - 1) * cell_width, (row - 1) * cell_height, cell_width, cell_height);
  }

  // Hands a rectangle of the picture to the canvas.
  void Show(int x, int y, int width, int height) {
    for (int row = y; row < y + height; ++row) {
      for (int column = x; column < x + width; ++column) {
        const window::Rgb colour = picture_.At(column, row);
        const std::size_t at = (static_cast<std::size_t>(row) * width_ + column) * 4;
        rgba_[at] = colour.red;
        rgba_[at + 1] = colour.green;
        rgba_[at + 2] = colour.blue;
        rgba_[at + 3] = 255;
      }
    }
    PageShowPicture(rgba_.data(), width_, window::kPictureHeight, x, y, width, height);
  }

  console::KeyText TakeKey() {
    if (keys_.empty()) return {};
    console::KeyText key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }

  console::Frame frame_;
  window::Picture picture_;
  // The renderer decides the picture's width; the canvas takes it.
  int width_ = 0;
  std::vector<std::uint8_t> rgba_;
  std::string text_;
  bool cursor_on_ = true;
  double next_blink_ = 0;
  std::deque<console::KeyText> keys_;
};

PageConsole* g_console = nullptr;

}  // namespace

int RunInBrowser(const std::function<int(console::Screen&, std::string&)>& program) {
  PageConsole page;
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
