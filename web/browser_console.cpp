// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/browser_console.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "console/screen.hpp"
#include "console/timer.hpp"
#include "picture/pixels.hpp"
#include "web/blink_picture.hpp"
#include "web/browser_keys.hpp"
#include "web/file_check.hpp"
#include "web/file_merge.hpp"
#include "web/page_scaler.hpp"

// The page's side of the console: Module.page in index.html.
// clang-format off
EM_JS(void, PageShowPicture, (const std::uint8_t* rgba, int width, int height, int x, int y,
                              int w, int h), {
  Module.page.showPicture(HEAPU8, rgba, width, height, x, y, w, h);
});
EM_JS(void, PageShowCursor, (const char* png, int size, int x, int y, int w, int h), {
  Module.page.showCursor(HEAPU8, png, size, x, y, w, h);
});
EM_JS(void, PageShowText, (const char* utf8, int row, int column, const char* highlighted), {
  Module.page.showText(UTF8ToString(utf8), row, column, UTF8ToString(highlighted));
});
EM_JS(void, PageSound, (double frequency_hz, double seconds, int beep), {
  Module.page.sound(frequency_hz, seconds, !!beep);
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

constexpr auto kTypeAheadPauseMillis = static_cast<double>(console::kTypeAheadPause.count());
using console::kBeepHz;
using console::kBeepSeconds;
using console::kTicksPerSecond;

// The canvas always shows the cursor on. Its blink is an animated picture of the cursor's cell
// that the page lays over the canvas (web/blink_picture.hpp), played by the browser without
// waking the program.
class PageConsole : public console::KeySource, public console::Presenter, public console::Sound {
 public:
  console::KeyText Wait() override {
    while (keys_.empty()) PageWaitForKeys(-1);
    return TakeKey();
  }

  void DiscardTypeAhead() override {
    const double until = emscripten_get_now() + kTypeAheadPauseMillis;
    for (double now = emscripten_get_now(); now < until; now = emscripten_get_now()) {
      PageWaitForKeys(static_cast<int>(until - now) + 1);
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
      PageWaitForKeys(left);
    }
    return TakeKey();
  }

  void RestUntil(console::Millis deadline) override {
    for (int left = MillisUntil(deadline); left > 0; left = MillisUntil(deadline)) {
      PageWaitForKeys(left);
    }
  }

  // Only the cells that changed are drawn again, and the cursor's old and new cells; a change of
  // display mode, and the graphics page, draw the whole picture.
  void Present(const console::Frame& frame) override {
    const bool whole = !presented_ || frame.mode != console::DisplayMode::TextScreen ||
                       frame_.mode != console::DisplayMode::TextScreen;
    if (whole) {
      frame_ = frame;
      picture::Render(frame_, true, picture_);
      source_.resize(picture_.rgb.size() / 3);
      CopyToSource({0, 0, picture_.width, picture_.height});
      presented_ = true;
      ShowScaled({0, 0, shown_width_, shown_height_});
    } else {
      Cells changed{};
      for (std::size_t at = 0; at < changed.size(); ++at) {
        changed[at] = frame.cells[at] != frame_.cells[at];
      }
      changed[console::CellIndex(frame_.cursor_row, frame_.cursor_column)] = true;
      changed[console::CellIndex(frame.cursor_row, frame.cursor_column)] = true;
      frame_.cells = frame.cells;
      frame_.cursor_row = frame.cursor_row;
      frame_.cursor_column = frame.cursor_column;
      DrawChangedCells(changed);
    }
    ShowBlink();
    std::string text = console::FrameText(frame_);
    std::string highlighted = HighlightedText();
    if (text != text_ || highlighted != highlighted_ || frame_.cursor_row != text_row_ ||
        frame_.cursor_column != text_column_) {
      text_ = std::move(text);
      highlighted_ = std::move(highlighted);
      text_row_ = frame_.cursor_row;
      text_column_ = frame_.cursor_column;
      PageShowText(text_.c_str(), text_row_, text_column_, highlighted_.c_str());
    }
  }

  void Beep() override { PageSound(kBeepHz, kBeepSeconds, 1); }

  void Tone(double frequency_hz, double ticks) override {
    PageSound(frequency_hz, ticks / kTicksPerSecond, 0);
  }

  // A key the page took as one of the PC's.
  void Key(char32_t character, int scan) {
    std::optional<console::KeyText> key = KeyOfPageKey(character, scan);
    if (key) keys_.push_back(std::move(*key));
  }

  // The canvas's size in screen pixels: the picture is shown in the largest 4:3 area that fits,
  // as the PC's monitor showed it.
  void Resize(int width, int height) {
    const picture::Area area =
        picture::DisplayArea(std::max(width, 320), std::max(height, 240), picture::Aspect::Monitor);
    shown_width_ = area.width;
    shown_height_ = area.height;
    shown_.resize(static_cast<std::size_t>(shown_width_) * shown_height_);
    if (presented_) {
      ShowScaled({0, 0, shown_width_, shown_height_});
      ShowBlink();
    }
  }

 private:
  using Cells = std::array<bool, console::kRows * console::kColumns>;

  static int MillisUntil(console::Millis deadline) {
    const double left = static_cast<double>(deadline.count()) - emscripten_get_now();
    return left <= 0 ? 0 : static_cast<int>(left) + 1;
  }

  // Draws the marked cells, then shows each row that holds one, as wide as the marked cells in
  // it reach.
  void DrawChangedCells(const Cells& changed) {
    for (int row = 1; row <= console::kRows; ++row) {
      int left = console::kColumns;
      int right = -1;
      for (int column = 1; column <= console::kColumns; ++column) {
        if (!changed[console::CellIndex(row, column)]) continue;
        DrawCell(row, column, true);
        left = std::min(left, column - 1);
        right = std::max(right, column - 1);
      }
      if (right < 0) continue;
      ShowScaled(Touched({left * picture::kCellWidth, (row - 1) * picture::kTextCellHeight,
                          (right - left + 1) * picture::kCellWidth, picture::kTextCellHeight}));
    }
  }

  void DrawCell(int row, int column, bool cursor_shown) {
    picture::RenderTextCell(frame_, row, column, cursor_shown, picture_);
    CopyToSource(CellArea(row, column));
  }

  static picture::Area CellArea(int row, int column) {
    return {(column - 1) * picture::kCellWidth, (row - 1) * picture::kTextCellHeight,
            picture::kCellWidth, picture::kTextCellHeight};
  }

  picture::Area Touched(const picture::Area& part) const {
    return picture::TouchedArea(part, picture_.width, picture_.height, shown_width_, shown_height_);
  }

  // Hands the page the blink of the cursor's cell, which starts anew with the cursor on, as the
  // program's other editions start it after every frame. The graphics page has no cursor.
  void ShowBlink() {
    if (frame_.mode != console::DisplayMode::TextScreen) {
      PageShowCursor(nullptr, 0, 0, 0, 0, 0);
      return;
    }
    const int row = frame_.cursor_row;
    const int column = frame_.cursor_column;
    const picture::Area cell = Touched(CellArea(row, column));
    DrawCell(row, column, false);
    Scale(cell);
    const picture::PixelRows shown = Shown();
    const std::string png =
        BlinkPicture(shown.data + cell.y * shown.pitch + static_cast<std::size_t>(cell.x) * 4,
                     shown.pitch, cell.width, cell.height, picture::kCursorBlinkMillis);
    PageShowCursor(png.data(), static_cast<int>(png.size()), cell.x, cell.y, cell.width,
                   cell.height);
    DrawCell(row, column, true);
    Scale(cell);
  }

  // The picture's pixels in the canvas's form, red, green, blue and an opaque alpha in the order
  // of memory.
  void CopyToSource(const picture::Area& part) {
    for (int y = part.y; y < part.y + part.height; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * picture_.width;
      const std::uint8_t* rgb = picture_.rgb.data() + (row + part.x) * 3;
      std::uint32_t* rgba = source_.data() + row + part.x;
      for (int x = 0; x < part.width; ++x, rgb += 3) {
        *rgba++ = rgb[0] | std::uint32_t{rgb[1]} << 8 | std::uint32_t{rgb[2]} << 16 | 0xFF000000u;
      }
    }
  }

  // Scales a part of the shown picture (canvas pixels) anew.
  void Scale(const picture::Area& part) {
    const picture::PixelRows source{reinterpret_cast<std::uint8_t*>(source_.data()), picture_.width,
                                    picture_.height, static_cast<std::size_t>(picture_.width) * 4};
    scaler_.Scale(source, Shown(), part);
  }

  picture::PixelRows Shown() {
    return {reinterpret_cast<std::uint8_t*>(shown_.data()), shown_width_, shown_height_,
            static_cast<std::size_t>(shown_width_) * 4};
  }

  // Scales a part anew and hands it to the canvas.
  void ShowScaled(const picture::Area& part) {
    Scale(part);
    PageShowPicture(Shown().data, shown_width_, shown_height_, part.x, part.y, part.width,
                    part.height);
  }

  // The text of the cells shown in the highlight's colours (the item a picker has chosen), each
  // row's run without its blanks, runs parted by a blank; empty where there are none.
  std::string HighlightedText() const {
    std::string text;
    if (frame_.mode != console::DisplayMode::TextScreen) return text;
    console::Frame run;
    for (int row = 1; row <= console::kRows; ++row) {
      for (int column = 1; column <= console::kColumns; ++column) {
        const console::Cell& cell = frame_.at(row, column);
        if (cell.foreground != console::kHighlightForeground ||
            cell.background != console::kHighlightBackground) {
          continue;
        }
        int end = column;
        while (end <= console::kColumns && frame_.at(row, end).foreground == cell.foreground &&
               frame_.at(row, end).background == cell.background) {
          ++end;
        }
        // The run read as a row of its own, by the frame's own text.
        run.cells.fill(console::Cell{});
        for (int at = column; at < end; ++at)
          run.cells[console::CellIndex(1, at)] = frame_.at(row, at);
        std::string part = console::FrameText(run);
        const std::size_t first = part.find_first_not_of(" \n");
        const std::size_t last = part.find_last_not_of(" \n");
        if (first != std::string::npos) {
          if (!text.empty()) text += ' ';
          text += part.substr(first, last - first + 1);
        }
        column = end - 1;
      }
    }
    return text;
  }

  console::KeyText TakeKey() {
    if (keys_.empty()) return {};
    console::KeyText key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }

  console::Frame frame_;
  picture::Picture picture_;
  // Four bytes a pixel, as the canvas takes them.
  std::vector<std::uint32_t> source_;
  bool presented_ = false;
  int shown_width_ = 0;
  int shown_height_ = 0;
  std::vector<std::uint32_t> shown_;
  PageScaler scaler_;
  std::string text_;
  std::string highlighted_;
  int text_row_ = 0;
  int text_column_ = 0;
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

// Called by the page for every key it takes as the PC's (see web/browser_keys.hpp).
extern "C" EMSCRIPTEN_KEEPALIVE void dorvantix_key(int character, int scan) {
  if (web::g_console != nullptr) web::g_console->Key(static_cast<char32_t>(character), scan);
}

// Called by the page with a file offered as CURRENCY.DAT, copied into the program's memory: why
// the file is refused, or the empty text when it may be kept.
extern "C" EMSCRIPTEN_KEEPALIVE const char* dorvantix_check_file(const char* bytes, int size) {
  static std::string refusal;
  refusal = web::RefusalOf({bytes, static_cast<std::size_t>(size)}).value_or("");
  return refusal.c_str();
}

namespace {
std::string g_merged;
}  // namespace

// Called by the page with three forms of CURRENCY.DAT for a save (web/file_merge.hpp), each
// copied into the program's memory: the bytes to keep, their size at dorvantix_merged_size().
extern "C" EMSCRIPTEN_KEEPALIVE const char* dorvantix_merge_save(const char* base, int base_size,
                                                                 const char* mine, int mine_size,
                                                                 const char* kept, int kept_size) {
  g_merged = web::MergedSave({base, static_cast<std::size_t>(base_size)},
                             {mine, static_cast<std::size_t>(mine_size)},
                             {kept, static_cast<std::size_t>(kept_size)});
  return g_merged.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE int dorvantix_merged_size() {
  return static_cast<int>(g_merged.size());
}

// Called by the page when the room for the picture changes (screen pixels).
extern "C" EMSCRIPTEN_KEEPALIVE void dorvantix_resize(int width, int height) {
  web::g_room_width = width;
  web::g_room_height = height;
  if (web::g_console != nullptr) web::g_console->Resize(width, height);
}
