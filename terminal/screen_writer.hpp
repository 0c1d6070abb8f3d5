// SPDX-License-Identifier: GPL-2.0-or-later
// The bytes that bring a terminal from what it shows to the next picture of styled cells.
//
// Pure: it keeps its own copy of what the terminal shows, with the cursor and the colours last
// set, and writes only the cells that change, by the shortest moves the terminal offers. The
// colours stay set between pictures, so a key that adds one character to a line costs that
// character.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "terminal/layout.hpp"

namespace terminal {

// The terminal's own control strings (from its terminfo entry); an empty string or function
// means the terminal lacks it. Rows and columns count from 0.
struct TerminalCodes {
  std::function<std::string(int row, int column)> move_to;  // required
  std::function<std::string(int column)> column_to;
  std::function<std::string(int row)> row_to;
  std::function<std::string(int colour)> foreground;
  std::function<std::string(int colour)> background;
  std::string clear;  // required: blanks the whole screen, cursor to the top left
  std::string clear_to_end_of_line;
  std::string line_start;
  std::string one_left;
  std::string normal;  // all attributes and colours off
  std::string bold;
  std::string reverse;
  std::string show_cursor;
  std::string hide_cursor;
  // Ways to fill the bottom right cell where writing it would scroll the screen.
  std::string insert_blank;  // one blank in at the cursor, the rest of the row moved right
  std::string insert_start;  // insert mode: characters written push the row right
  std::string insert_end;
  std::string wrap_off;  // no automatic wrap at the right edge
  std::string wrap_on;
  bool background_erase = false;  // clearing paints with the current background colour
  bool pending_wrap = true;       // writing the last column leaves the cursor there
};

// A terminfo string without its padding ($<5>, $<100/>, $<2*>): the delays that slow hardware
// once needed are nothing to a pseudo-terminal, and a terminal shows them as text.
std::string WithoutPadding(std::string_view text);

struct ShownCell {
  char32_t glyph = U' ';  // encoded as UTF-8 from 128 up
  CellStyle style;
  bool operator==(const ShownCell&) const = default;
};

// What the terminal is to show: height x width cells from its top left, and the cursor.
struct Picture {
  int height = 0;
  int width = 0;
  std::vector<ShownCell> cells;  // row by row
  int cursor_row = 0;
  int cursor_column = 0;
  bool cursor_shown = true;
  const ShownCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row) * width + column];
  }
};

class ScreenWriter {
 public:
  ScreenWriter() = default;
  explicit ScreenWriter(TerminalCodes codes) : codes_(std::move(codes)) {}

  // The terminal's screen is no longer known (a new size, a return from the shell, an image over
  // it): the next picture clears and draws it whole. Colours and cursor are taken as unknown.
  void Forget();
  // The bytes for picture on a terminal terminal_columns wide (at least the picture's width).
  // Only the picture's lines whose bits are set in written (line 0 the lowest bit) are compared
  // with what the terminal shows; the caller vouches that the others are as the last picture had
  // them. Lines from 64 down, and every line after the screen is cleared, are always compared.
  std::string Update(const Picture& picture, int terminal_columns, std::uint64_t written = ~0ull);
  // The bytes that set style now, as Update would, for text written by others.
  std::string SetStyle(const CellStyle& style);
  // For a screen reader, which speaks what is written: a line with any change is written whole,
  // from its first column, so that it is heard as words rather than the characters that changed.
  void WriteWholeRows(bool whole) { whole_rows_ = whole; }

 private:
  void Clear(const Picture& picture);
  void MoveTo(int row, int column, const Picture& picture);
  const std::string& MoveText(int row, int column);
  const std::string& ColumnText(int column);
  void Style(const CellStyle& style);
  void Put(const ShownCell& cell, int row, int column);
  // The bottom right cell on a terminal that scrolls when that cell is written.
  bool PutLastCell(const Picture& picture, int row);

  TerminalCodes codes_;
  std::unordered_map<std::uint64_t, std::string> move_texts_;
  std::vector<std::optional<std::string>> column_texts_;
  std::string out_;
  std::vector<ShownCell> shown_;
  int rows_ = 0;
  int columns_ = 0;
  int terminal_columns_ = 0;
  bool known_ = false;
  bool whole_rows_ = false;
  bool style_known_ = false;
  CellStyle style_;
  int cursor_row_ = -1;  // -1: not known
  int cursor_column_ = -1;
  int cursor_visible_ = -1;  // -1: not known
};

}  // namespace terminal
