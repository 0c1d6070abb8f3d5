// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/screen.hpp"

#include <algorithm>
#include <cassert>

#include "console/cp437.hpp"
#include "console/fatal.hpp"
#include "console/graphics_page.hpp"

namespace console {
namespace {

// Turns a stream of code page 437 bytes into a grid of coloured cells, moving a cursor and
// scrolling a viewport as it goes. PrintText and WriteText feed WriteCharacter, which executes a
// control code or stores a cell, and EndLine scrolls when the cursor is on the viewport's last
// row. Rows touched collect in written_rows_ until Present passes them on and clears them. While
// page_ exists, blanking, scrolling and glyphs are repeated on it so that pixels follow the cells;
// drawing needs SelectGraphicsPage first.
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kHome = 11;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kCursorRight = 28;
constexpr std::uint8_t kCursorLeft = 29;
constexpr std::uint8_t kCursorUp = 30;
constexpr std::uint8_t kCursorDown = 31;

// Does not return, so callers check their arguments before changing any member and need no return
// after it.
[[noreturn]] void IllegalCall(std::string_view place) {
  FatalError(message::IllegalFunctionCall, place);
}

}  // namespace

Screen::Screen(KeySource& keys, Sound& sound, Presenter* presenter)
    : keys_(keys), sound_(sound), presenter_(presenter) {}

// Defined here, where GraphicsPage is a complete type, because the unique_ptr must be able to
// delete it.
Screen::~Screen() = default;

// Marks the row as written even if the caller only reads; reads go through CellAt.
Cell& Screen::CellRef(int row, int column) {
  written_rows_ |= RowBit(row);
  return cells_[CellIndex(row, column)];
}

const Cell& Screen::CellAt(int row, int column) const {
  return cells_[CellIndex(row, column)];
}

std::string Screen::RowText(int row) const {
  std::string text(kColumns, ' ');
  for (int column = 1; column <= kColumns; ++column) {
    text[column - 1] = static_cast<char>(CellAt(row, column).code);
  }
  return text;
}

Frame Screen::CurrentFrame() const {
  Frame frame;
  frame.cells = cells_;
  frame.cursor_row = cursor_row_;
  frame.cursor_column = std::min(cursor_column_, kColumns);
  frame.mode = mode_;
  frame.written_rows = written_rows_;
  if (page_ != nullptr) {
    frame.pixels.assign(page_->Pixels().begin(), page_->Pixels().end());
    frame.depicted.assign(page_->DepictedLetters().begin(), page_->DepictedLetters().end());
  }
  return frame;
}

void Screen::Present() {
  if (presenter_ == nullptr) return;
  presenter_->Present(CurrentFrame());
  // Cleared only after the frame is handed over. Without a presenter the early return leaves the
  // bits standing.
  written_rows_ = 0;
}

void Screen::HideKeyLine() {
  key_line_hidden_ = true;
}

// Restarts colours, cells, viewport and cursor, but keeps key_line_hidden_ and scroll_count_.
void Screen::ChangeDisplayMode(DisplayMode mode) {
  mode_ = mode;
  // The text screen starts in 7 on 0; the graphics page draws in its colour 1 on colour 0.
  foreground_ = mode == DisplayMode::TextScreen ? kNormalForeground : 1;
  background_ = kNormalBackground;
  cells_.fill(Cell{kBlank, static_cast<std::uint8_t>(foreground_), kNormalBackground});
  // The fill bypasses CellRef, so the rows must be marked here.
  written_rows_ = kEveryRow;
  if (mode == DisplayMode::GraphicsPage) {
    page_ = std::make_unique<GraphicsPage>();
  } else {
    page_.reset();
  }
  viewport_top_ = 1;
  viewport_bottom_ = kRows - 1;
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void Screen::SelectTextScreen() {
  // Does nothing when the text screen already shows: its contents, cursor and viewport stay.
  if (mode_ != DisplayMode::TextScreen) ChangeDisplayMode(DisplayMode::TextScreen);
}

void Screen::SelectGraphicsPage() {
  // Unconditional, so a repeated call starts again with a new page.
  ChangeDisplayMode(DisplayMode::GraphicsPage);
}

void Screen::BlankRow(int row) {
  for (int column = 1; column <= kColumns; ++column) {
    CellRef(row, column) = Cell{kBlank, static_cast<std::uint8_t>(foreground_),
                                static_cast<std::uint8_t>(background_)};
  }
  if (page_ != nullptr) page_->ClearCellRows(row, row);
}

// Rows outside the viewport keep their contents, such as row 25 below a viewport of 1 to 24.
void Screen::ClearScreen() {
  for (int row = viewport_top_; row <= viewport_bottom_; ++row) BlankRow(row);
  cursor_row_ = viewport_top_;
  cursor_column_ = 1;
}

bool Screen::RowAddressable(int row) const {
  // With the key line hidden, row 25 may be addressed while it lies outside the viewport.
  return (row >= viewport_top_ && row <= viewport_bottom_) || (row == kRows && key_line_hidden_);
}

void Screen::SetCursor(int row, int column) {
  if (!RowAddressable(row) || column < 1 || column > kColumns) IllegalCall("SetCursor");
  cursor_row_ = row;
  cursor_column_ = column;
}

void Screen::SetPrintViewport(int top, int bottom) {
  if (top < 1 || bottom > kRows || top > bottom) IllegalCall("SetPrintViewport");
  viewport_top_ = top;
  viewport_bottom_ = bottom;
  cursor_row_ = top;
  cursor_column_ = 1;
}

// Opens all 25 rows, whereas a change of display mode leaves row 25 outside. Nothing is cleared.
void Screen::ResetPrintViewport() {
  viewport_top_ = 1;
  viewport_bottom_ = kRows;
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void Screen::SetColours(int foreground, int background) {
  if (foreground < 0 || foreground > 15 || background < 0 || background > 7) {
    IllegalCall("SetColours");
  }
  foreground_ = foreground;
  background_ = background;
}

void Screen::ScrollViewport() {
  auto* top = &CellRef(viewport_top_, 1);
  auto* bottom = &CellRef(viewport_bottom_, 1);
  // Rows lie one after another, so one copy moves them all: with a viewport of 1 to 24, rows 2 to
  // 24 land on 1 to 23. A one-row viewport copies nothing.
  std::copy(top + kColumns, bottom + kColumns, top);
  // The copy writes through plain pointers, and CellRef marked only the top and bottom rows.
  for (int row = viewport_top_; row <= viewport_bottom_; ++row) written_rows_ |= RowBit(row);
  if (page_ != nullptr) page_->ScrollCellRows(viewport_top_, viewport_bottom_);
  BlankRow(viewport_bottom_);
  ++scroll_count_;
}

void Screen::EndLine() {
  assert(RowAddressable(cursor_row_));
  cursor_column_ = 1;
  if (cursor_row_ == viewport_bottom_) {
    ScrollViewport();
  } else if (cursor_row_ > viewport_bottom_) {
    // Row 25 below the viewport: the viewport scrolls and the cursor returns into it.
    ScrollViewport();
    cursor_row_ = viewport_bottom_;
  } else {
    ++cursor_row_;
  }
}

void Screen::WriteCharacter(std::uint8_t code) {
  switch (code) {
    case kBell:
      Beep();
      return;
    case kTab:
      // Writes at least one blank, then stops at columns 9, 17 and so on. From column 73 it fills
      // the row and stops at 81, the pending wrap, without starting a new row.
      do {
        WriteCharacter(kBlank);
      } while ((cursor_column_ - 1) % 8 != 0);
      return;
    case kLineFeed:
    // Each of the two codes ends a line by itself, so a carriage return and line feed pair ends
    // two.
    case kCarriageReturn:
      EndLine();
      return;
    case kHome:
      cursor_row_ = viewport_top_;
      cursor_column_ = 1;
      return;
    case kFormFeed:
      ClearScreen();
      return;
    case kCursorRight:
      if (cursor_column_ < kColumns) {
        ++cursor_column_;
      } else if (cursor_row_ < viewport_bottom_) {
        ++cursor_row_;
        cursor_column_ = 1;
      }
      return;
    case kCursorLeft:
      // From the pending wrap the cursor steps back to column 80, where it already appeared.
      if (cursor_column_ > kColumns) {
        cursor_column_ = kColumns;
      } else if (cursor_column_ > 1) {
        --cursor_column_;
      } else if (cursor_row_ > viewport_top_ && cursor_row_ <= viewport_bottom_) {
        --cursor_row_;
        cursor_column_ = kColumns;
      }
      return;
    case kCursorUp:
      // The minimum brings a cursor from row 25 back into the viewport: with a bottom of 20 it
      // goes to 20, not 24.
      if (cursor_row_ > viewport_top_) cursor_row_ = std::min(cursor_row_ - 1, viewport_bottom_);
      return;
    case kCursorDown:
      if (cursor_row_ < viewport_bottom_) ++cursor_row_;
      return;
    default:
      break;
  }
  // The wrap waits for the next shown character, so filling the last column of the bottom row does
  // not scroll by itself.
  if (cursor_column_ == kPendingWrapColumn) EndLine();
  CellRef(cursor_row_, cursor_column_) =
      Cell{code, static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
  if (page_ != nullptr) page_->DrawGlyph(cursor_row_, cursor_column_, code);
  ++cursor_column_;
}

void Screen::WriteText(std::string_view text) {
  for (char c : text) WriteCharacter(static_cast<std::uint8_t>(c));
}

void Screen::PrintText(std::string_view text, bool line_end) {
  // A print item that would pass column 80 starts on a new row, unless it already starts one.
  const int length = static_cast<int>(text.size());
  // At column 78 three places are left (81 - 78), so three bytes stay and four move to a new row.
  // A text longer than 80 moves too, then wraps as it is written.
  if (length > 0 && cursor_column_ != 1 && length > kPendingWrapColumn - cursor_column_) {
    EndLine();
  }
  WriteText(text);
  if (line_end) EndLine();
}

void Screen::TabTo(int column) {
  // Columns past 80 wrap round, so 85 becomes 5; zero and negative ones become 1.
  const int target = (std::max(column, 1) - 1) % kColumns + 1;
  if (cursor_column_ > target) EndLine();
  while (cursor_column_ < target) WriteCharacter(kBlank);
}

GraphicsPage& Screen::PageFor(std::string_view operation) {
  if (page_ == nullptr) IllegalCall(operation);
  return *page_;
}

void Screen::DrawStrokes(std::string_view strokes) {
  PageFor("DrawStrokes").DrawStrokes(strokes);
}

void Screen::DrawLine(int x1, int y1, int x2, int y2, int colour) {
  PageFor("DrawLine").DrawLine(x1, y1, x2, y2, colour);
}

void Screen::DepictLetter(int row, int column, char32_t letter) {
  PageFor("DepictLetter").Depict(row, column, letter);
  // Depicting a letter changes no cell, so the row is marked here; the range check keeps RowBit's
  // shift valid.
  if (row >= 1 && row <= kRows) written_rows_ |= RowBit(row);
}

KeyText Screen::WaitKey() {
  Present();
  return keys_.Wait();
}

KeyText Screen::WaitKeyUntil(Millis deadline) {
  Present();
  return keys_.WaitUntil(deadline);
}

// Does not present, so anything written since the last frame is not shown by this call.
void Screen::RestUntil(Millis deadline) {
  keys_.RestUntil(deadline);
}

Millis Screen::Now() {
  return keys_.Now();
}

void Screen::DiscardTypeAhead() {
  keys_.DiscardTypeAhead();
}

void Screen::Beep() {
  sound_.Beep();
}

// The ranges are tested in negated form so that a NaN, which fails every comparison, is refused
// too.
void Screen::PlayTone(double frequency_hz, double ticks) {
  // The PC speaker takes 37 to 32767 Hz and up to 65535 ticks.
  if (!(frequency_hz >= 37 && frequency_hz <= 32767) || !(ticks >= 0 && ticks <= 65535)) {
    IllegalCall("PlayTone");
  }
  sound_.Tone(frequency_hz, ticks);
}

std::string FrameText(const Frame& frame) {
  std::string text;
  for (int row = 1; row <= kRows; ++row) {
    std::string line;
    std::size_t kept = 0;
    for (int column = 1; column <= kColumns; ++column) {
      const char32_t depicted = frame.DepictedAt(row, column);
      const char32_t glyph = depicted != 0 ? depicted : GlyphOf(frame.at(row, column).code);
      AppendUtf8(line, glyph);
      // Counts bytes, not columns, since a glyph may take several bytes in UTF-8. An all-blank row
      // leaves 0 and becomes a bare line feed.
      if (glyph != U' ') kept = line.size();
    }
    line.resize(kept);
    text.append(line).push_back('\n');
  }
  return text;
}

}  // namespace console
