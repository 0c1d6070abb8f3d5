// SPDX-License-Identifier: GPL-2.0-or-later
// The PC text console as a model: 25 rows by 80 columns of cells, each a code page 437 byte and a
// colour pair, with a cursor, a print viewport and the console's own print rules.
//
// Coordinates: rows 1..25 from the top, columns 1..80 from the left. The cursor column may be 81:
// the pending-wrap state reached after a character lands in column 80 (shown in column 80).
//
// The model does no I/O. Keys come from a KeySource, sounds go to a Sound, and a Presenter is
// handed the finished frame whenever the program is about to wait for a key.
#pragma once

#include <array>
#include <cassert>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.hpp"

namespace console {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kPendingWrapColumn = kColumns + 1;

// Where the cell of a row (1..25) and column (1..80) stands in the cells of a screen, row by row.
constexpr std::size_t CellIndex(int row, int column) {
  assert(row >= 1 && row <= kRows && column >= 1 && column <= kColumns);
  return static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(column - 1);
}

// The graphics page: the same grid in cells of 8 x 8 pixels, 640 x 200 in all.
inline constexpr int kCellPixels = 8;
inline constexpr int kPageWidth = kColumns * kCellPixels;
inline constexpr int kPageHeight = kRows * kCellPixels;
inline constexpr int kPageRowBytes = kPageWidth / 8;

// Colour numbers of the PC console: foreground 0..15, background 0..7.
inline constexpr int kNormalForeground = 7;
inline constexpr int kNormalBackground = 0;
inline constexpr int kHighlightForeground = 15;
inline constexpr int kHighlightBackground = 7;

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t foreground = kNormalForeground;
  std::uint8_t background = kNormalBackground;
  bool operator==(const Cell&) const = default;
};

enum class DisplayMode : std::uint8_t { TextScreen, GraphicsPage };

class GraphicsPage;

// Rows of a frame as bits, row 1 the lowest.
inline constexpr std::uint32_t RowBit(int row) {
  return std::uint32_t{1} << (row - 1);
}
inline constexpr std::uint32_t kEveryRow = (std::uint32_t{1} << kRows) - 1;

// What a presenter shows: the cells, the visible cursor and the display mode, and while the
// graphics page shows, its pixels and the letters its drawings depict.
struct Frame {
  std::array<Cell, static_cast<std::size_t>(kRows) * kColumns> cells{};
  int cursor_row = 1;
  int cursor_column = 1;  // 1..80; the pending-wrap state shows in column 80
  DisplayMode mode = DisplayMode::TextScreen;
  // Empty on the text screen. On the graphics page, 640 x 200 pixels row by row from the top, 80
  // bytes a row, the leftmost pixel of each byte in its high bit, a set bit colour 1.
  std::vector<std::uint8_t> pixels;
  // Empty on the text screen. On the graphics page, one entry per cell in the order of cells: the
  // Unicode letter that a drawing in the cell depicts, or 0.
  std::vector<char32_t> depicted;
  // The rows whose cells (or depicted letters) may differ from the frame presented before: a
  // presenter that keeps what it showed need look at no other row. Every row in a frame that does
  // not come from Screen::Present. Not part of what the frame shows, so not compared.
  std::uint32_t written_rows = kEveryRow;

  const Cell& at(int row, int column) const { return cells[CellIndex(row, column)]; }
  // Colour 0 or 1 of a pixel of the graphics page (x 0..639, y 0..199); 0 on the text screen.
  int PixelAt(int x, int y) const {
    if (pixels.empty() || x < 0 || x >= kPageWidth || y < 0 || y >= kPageHeight) return 0;
    return (pixels[static_cast<std::size_t>(y) * kPageRowBytes + static_cast<std::size_t>(x / 8)] >>
            (7 - x % 8)) &
           1;
  }
  char32_t DepictedAt(int row, int column) const {
    return depicted.empty() ? 0 : depicted[CellIndex(row, column)];
  }
  bool operator==(const Frame& other) const {
    return cells == other.cells && cursor_row == other.cursor_row &&
           cursor_column == other.cursor_column && mode == other.mode && pixels == other.pixels &&
           depicted == other.depicted;
  }
};

// The frame's rows as UTF-8, each ended by a line feed, trailing blanks left off; on the graphics
// page a drawn letter reads as the letter it depicts.
std::string FrameText(const Frame& frame);

// Times of a key source's clock, which only moves forward.
using Millis = std::chrono::milliseconds;

// How long a key source lets pass before it drops the keys typed ahead.
inline constexpr Millis kTypeAheadPause{400};

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Blocks until a key is typed and returns it; never returns the empty text.
  virtual KeyText Wait() = 0;
  // Lets a short while pass (kTypeAheadPause), then drops every key typed ahead.
  virtual void DiscardTypeAhead() = 0;
  // The time now.
  virtual Millis Now() = 0;
  // Blocks until a key is typed or the deadline has passed: the key, or the empty text then.
  virtual KeyText WaitUntil(Millis deadline) = 0;
  // Blocks until the deadline has passed, keeping the keys typed meanwhile for later. Like every
  // wait, it ends the run when the platform says so (a signal, a closed terminal).
  virtual void RestUntil(Millis deadline) = 0;
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void Present(const Frame& frame) = 0;
};

// BASIC's BEEP, for the editions that make the sound themselves: 800 Hz for a quarter of a second.
inline constexpr double kBeepHz = 800.0;
inline constexpr double kBeepSeconds = 0.25;

class Sound {
 public:
  virtual ~Sound() = default;
  virtual void Beep() = 0;
  // A square wave of the given frequency for the given number of clock ticks (18.2 a second).
  virtual void Tone(double frequency_hz, double ticks) = 0;
};

class Screen {
 public:
  Screen(KeySource& keys, Sound& sound, Presenter* presenter = nullptr);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Display operations.
  void HideKeyLine();
  void SelectTextScreen();
  void SelectGraphicsPage();
  void ClearScreen();
  void SetCursor(int row, int column);
  void PrintText(std::string_view text, bool line_end = false);
  void EndLine();
  void TabTo(int column);
  void SetPrintViewport(int top, int bottom);
  void ResetPrintViewport();
  void SetColours(int foreground, int background);

  // Writes text at the cursor character by character, without first moving a text that does not
  // fit to a new row: template fields and the line-input prompt are written this way.
  void WriteText(std::string_view text);
  // One character through the console: control codes are executed, everything else shown.
  void WriteCharacter(std::uint8_t code);

  // Drawing on the graphics page; on the text screen these are fatal ("Illegal function call").
  void DrawStrokes(std::string_view strokes);
  void DrawLine(int x1, int y1, int x2, int y2, int colour);
  // Names the Unicode letter that the drawing in a cell depicts, for a text view of the page.
  void DepictLetter(int row, int column, char32_t letter);

  // Keyboard and sound.
  // Presents the frame, then blocks for the next key (the console's "poll until not empty").
  KeyText WaitKey();
  // Presents the frame, then blocks for a key until the deadline: the key, or the empty text.
  KeyText WaitKeyUntil(Millis deadline);
  // Lets time pass until the deadline; keys typed meanwhile stay typed ahead.
  void RestUntil(Millis deadline);
  Millis Now();
  void DiscardTypeAhead();
  void Beep();
  void PlayTone(double frequency_hz, double ticks);

  // Hands the current frame to the presenter, if there is one.
  void Present();

  // Reading the model.
  const Cell& CellAt(int row, int column) const;
  std::string RowText(int row) const;  // the 80 codes of a row as a byte string
  int CursorRow() const { return cursor_row_; }
  int CursorColumn() const { return cursor_column_; }  // 1..81
  int ViewportTop() const { return viewport_top_; }
  int ViewportBottom() const { return viewport_bottom_; }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }
  DisplayMode Mode() const { return mode_; }
  // The graphics page while it shows, nullptr on the text screen.
  const GraphicsPage* Page() const { return page_.get(); }
  bool KeyLineHidden() const { return key_line_hidden_; }
  // Counts the scrolls of the viewport, so that line input can find its echoed characters again.
  std::uint64_t ScrollCount() const { return scroll_count_; }
  Frame CurrentFrame() const;

 private:
  Cell& CellRef(int row, int column);
  GraphicsPage& PageFor(std::string_view operation);
  void ChangeDisplayMode(DisplayMode mode);
  void ScrollViewport();
  void BlankRow(int row);
  bool RowAddressable(int row) const;

  KeySource& keys_;
  Sound& sound_;
  Presenter* presenter_;

  std::array<Cell, static_cast<std::size_t>(kRows) * kColumns> cells_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int viewport_top_ = 1;
  int viewport_bottom_ = kRows - 1;
  int foreground_ = kNormalForeground;
  int background_ = kNormalBackground;
  DisplayMode mode_ = DisplayMode::TextScreen;
  std::unique_ptr<GraphicsPage> page_;
  bool key_line_hidden_ = false;
  std::uint64_t scroll_count_ = 0;
  // The rows written since the last frame was presented (Frame::written_rows).
  std::uint32_t written_rows_ = kEveryRow;
};

}  // namespace console
