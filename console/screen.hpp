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
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kPendingWrapColumn = kColumns + 1;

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

// What a presenter shows: the cells, the visible cursor and the display mode.
struct Frame {
  std::array<Cell, kRows * kColumns> cells{};
  int cursor_row = 1;
  int cursor_column = 1;  // 1..80; the pending-wrap state shows in column 80
  DisplayMode mode = DisplayMode::TextScreen;

  const Cell& at(int row, int column) const { return cells[(row - 1) * kColumns + (column - 1)]; }
  bool operator==(const Frame&) const = default;
};

// A key text: empty, one character, or the character of code 0 followed by a scan code.
using KeyText = std::string;

class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next key typed ahead, or the empty text at once when none is waiting.
  virtual KeyText Poll() = 0;
  // Blocks until a key is typed and returns it; never returns the empty text.
  virtual KeyText Wait() = 0;
  // Lets a short while pass, then drops every key typed ahead.
  virtual void DiscardTypeAhead() = 0;
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void Present(const Frame& frame) = 0;
};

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

  // Keyboard and sound.
  KeyText PollKey();
  // Presents the frame, then blocks for the next key (the console's "poll until not empty").
  KeyText WaitKey();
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
  bool KeyLineHidden() const { return key_line_hidden_; }
  // Counts the scrolls of the viewport, so that line input can find its echoed characters again.
  std::uint64_t ScrollCount() const { return scroll_count_; }
  Frame CurrentFrame() const;

 private:
  Cell& CellRef(int row, int column);
  void ChangeDisplayMode(DisplayMode mode);
  void ScrollViewport();
  void BlankRow(int row);
  bool RowAddressable(int row) const;

  KeySource& keys_;
  Sound& sound_;
  Presenter* presenter_;

  std::array<Cell, kRows * kColumns> cells_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int viewport_top_ = 1;
  int viewport_bottom_ = kRows - 1;
  int foreground_ = kNormalForeground;
  int background_ = kNormalBackground;
  DisplayMode mode_ = DisplayMode::TextScreen;
  bool key_line_hidden_ = false;
  std::uint64_t scroll_count_ = 0;
};

}  // namespace console
