// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/screen_writer.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "console/cp437.hpp"

namespace terminal {
namespace {

using console::AppendUtf8;

// The longest run of unchanged cells written over again rather than jumped.
constexpr int kLongestRewrite = 6;

}  // namespace

std::string WithoutPadding(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
      // $< a delay in milliseconds (digits, a decimal point), then * and / in any order, >
      std::size_t end = i + 2;
      bool digits = false;
      while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) {
        digits = digits || text[end] != '.';
        ++end;
      }
      while (end < text.size() && (text[end] == '*' || text[end] == '/')) ++end;
      if (digits && end < text.size() && text[end] == '>') {
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

void ScreenWriter::Forget() {
  known_ = false;
  style_known_ = false;
  cursor_row_ = cursor_column_ = -1;
  cursor_visible_ = -1;
}

std::string ScreenWriter::SetStyle(const CellStyle& style) {
  out_.clear();
  Style(style);
  return std::move(out_);
}

void ScreenWriter::Style(const CellStyle& style) {
  if (style_known_ && style == style_) return;
  CellStyle now = style_;
  // Attributes and default colours come back only through the reset, which clears everything.
  const bool reset = !style_known_ || (now.bold && !style.bold) ||
                     (now.reverse && !style.reverse) ||
                     (now.foreground >= 0 && style.foreground < 0) ||
                     (now.background >= 0 && style.background < 0) ||
                     (style.foreground != now.foreground && !codes_.foreground) ||
                     (style.background != now.background && !codes_.background);
  if (reset) {
    out_ += codes_.normal;
    now = CellStyle{};
  }
  if (style.bold && !now.bold) out_ += codes_.bold;
  if (style.reverse && !now.reverse) out_ += codes_.reverse;
  if (style.foreground >= 0 && style.foreground != now.foreground && codes_.foreground) {
    out_ += codes_.foreground(style.foreground);
  }
  if (style.background >= 0 && style.background != now.background && codes_.background) {
    out_ += codes_.background(style.background);
  }
  style_ = style;
  style_known_ = true;
}

const std::string& ScreenWriter::MoveText(int row, int column) {
  // The terminal's strings for a place never change: each is worked out (through terminfo's
  // parameter language) once.
  const std::uint64_t place = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) |
                              static_cast<std::uint32_t>(column);
  auto found = move_texts_.find(place);
  if (found == move_texts_.end())
    found = move_texts_.emplace(place, codes_.move_to(row, column)).first;
  return found->second;
}

const std::string& ScreenWriter::ColumnText(int column) {
  if (column >= static_cast<int>(column_texts_.size())) {
    column_texts_.resize(static_cast<std::size_t>(column) + 1);
  }
  std::optional<std::string>& text = column_texts_[static_cast<std::size_t>(column)];
  if (!text) text = codes_.column_to(column);
  return *text;
}

void ScreenWriter::MoveTo(int row, int column, const Picture& picture) {
  if (row == cursor_row_ && column == cursor_column_) return;
  std::string best = MoveText(row, column);
  const auto consider = [&best](std::string candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  };
  if (cursor_row_ >= 0 && row == cursor_row_) {
    if (codes_.column_to && column >= 0) consider(ColumnText(column));
    if (column == 0) consider(codes_.line_start);
    const int back = cursor_column_ - column;
    if (back > 0 && back <= 4 && !codes_.one_left.empty()) {
      std::string lefts;
      for (int i = 0; i < back; ++i) lefts += codes_.one_left;
      consider(lefts);
    }
    // A short run of unchanged cells in the current colours is cheaper written than jumped.
    const int ahead = column - cursor_column_;
    if (ahead > 0 && ahead <= kLongestRewrite && style_known_) {
      std::string text;
      for (int c = cursor_column_; c < column; ++c) {
        const ShownCell& cell = picture.at(row, c);
        if (cell.glyph >= 0x80 || !(cell.style == style_) ||
            !(shown_[static_cast<std::size_t>(row) * columns_ + c] == cell)) {
          text.clear();
          break;
        }
        text += static_cast<char>(cell.glyph);
      }
      consider(text);
    }
  } else if (cursor_row_ >= 0 && column == cursor_column_ && codes_.row_to) {
    consider(codes_.row_to(row));
  }
  out_ += best;
  cursor_row_ = row;
  cursor_column_ = column;
}

void ScreenWriter::Put(const ShownCell& cell, int row, int column) {
  Style(cell.style);
  AppendUtf8(out_, cell.glyph);
  shown_[static_cast<std::size_t>(row) * columns_ + column] = cell;
  if (column + 1 >= terminal_columns_) {
    // At the right edge terminals differ in where the cursor stands.
    cursor_row_ = cursor_column_ = -1;
  } else {
    cursor_column_ = column + 1;
  }
}

void ScreenWriter::Clear(const Picture& picture) {
  rows_ = picture.height;
  columns_ = picture.width;
  // Where clearing paints in the current colours, the blanks take the colours of the picture's
  // commonest blank cell; elsewhere the terminal's own, which are the default style's.
  CellStyle blank_style;
  if (codes_.background_erase) {
    std::vector<std::pair<CellStyle, int>> counts;
    for (const ShownCell& cell : picture.cells) {
      // A reversed blank is not what an erase paints.
      if (cell.glyph != U' ' || cell.style.reverse) continue;
      auto found = std::find_if(counts.begin(), counts.end(),
                                [&cell](const auto& count) { return count.first == cell.style; });
      if (found == counts.end()) {
        counts.emplace_back(cell.style, 1);
      } else {
        ++found->second;
      }
    }
    if (!counts.empty()) {
      blank_style =
          std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
          })->first;
    }
  }
  style_known_ = false;
  Style(blank_style);
  out_ += codes_.clear;
  shown_.assign(picture.cells.size(), ShownCell{U' ', style_});
  cursor_row_ = cursor_column_ = 0;
  known_ = true;
}

bool ScreenWriter::PutLastCell(const Picture& picture, int row) {
  const int last = columns_ - 1;
  if (last < 1) return false;
  const ShownCell& cell = picture.at(row, last);
  const ShownCell& before = picture.at(row, last - 1);
  const bool inserts =
      !codes_.insert_blank.empty() || (!codes_.insert_start.empty() && !codes_.insert_end.empty());
  if (inserts) {
    // The last cell's character goes in the column before it, and the character of that column
    // is then inserted in front of it, which pushes it into the last column.
    MoveTo(row, last - 1, picture);
    Style(cell.style);
    AppendUtf8(out_, cell.glyph);
    cursor_column_ = last;
    MoveTo(row, last - 1, picture);
    if (!codes_.insert_blank.empty()) {
      out_ += codes_.insert_blank;
      Style(before.style);
      AppendUtf8(out_, before.glyph);
    } else {
      Style(before.style);
      out_ += codes_.insert_start;
      AppendUtf8(out_, before.glyph);
      out_ += codes_.insert_end;
    }
    shown_[static_cast<std::size_t>(row) * columns_ + (last - 1)] = before;
  } else if (!codes_.wrap_off.empty() && !codes_.wrap_on.empty()) {
    MoveTo(row, last, picture);
    out_ += codes_.wrap_off;
    Style(cell.style);
    AppendUtf8(out_, cell.glyph);
    out_ += codes_.wrap_on;
  } else {
    return false;
  }
  shown_[static_cast<std::size_t>(row) * columns_ + last] = cell;
  // Where the cursor stands after an insert at the edge differs between terminals.
  cursor_row_ = cursor_column_ = -1;
  return true;
}

std::string ScreenWriter::Update(const Picture& picture, int terminal_columns,
                                 std::uint64_t written) {
  out_.clear();
  terminal_columns_ = std::max(terminal_columns, picture.width);
  if (!known_ || picture.height != rows_ || picture.width != columns_) {
    Clear(picture);
    written = ~0ull;
  }
  const bool hide = !picture.cursor_shown;
  if (hide && cursor_visible_ != 0 && !codes_.hide_cursor.empty()) {
    out_ += codes_.hide_cursor;
    cursor_visible_ = 0;
  }
  for (int row = 0; row < rows_; ++row) {
    if (row < 64 && ((written >> row) & 1u) == 0) continue;
    if (whole_rows_) {
      const auto begin = shown_.begin() + static_cast<std::ptrdiff_t>(row) * columns_;
      const auto want = picture.cells.begin() + static_cast<std::ptrdiff_t>(row) * columns_;
      // A cell that no picture shows: every cell of a changed line is written again.
      if (!std::equal(begin, begin + columns_, want)) {
        std::fill(begin, begin + columns_, ShownCell{U'\U0010FFFF', {}});
      }
    }
    for (int column = 0; column < columns_; ++column) {
      const ShownCell& want = picture.at(row, column);
      if (shown_[static_cast<std::size_t>(row) * columns_ + column] == want) continue;
      // Where the rest of the row is blank in one colour, one erase does it.
      // (Without background erase, only where the blank has the terminal's own colours.)
      if ((codes_.background_erase || want.style == CellStyle{}) &&
          !codes_.clear_to_end_of_line.empty() && want.glyph == U' ' && !want.style.reverse &&
          columns_ == terminal_columns_) {
        int changed = 0;
        bool blank = true;
        for (int c = column; c < columns_ && blank; ++c) {
          const ShownCell& cell = picture.at(row, c);
          blank = cell == want;
          changed += shown_[static_cast<std::size_t>(row) * columns_ + c] == cell ? 0 : 1;
        }
        if (blank && changed > static_cast<int>(codes_.clear_to_end_of_line.size())) {
          MoveTo(row, column, picture);
          Style(want.style);
          out_ += codes_.clear_to_end_of_line;
          for (int c = column; c < columns_; ++c) {
            shown_[static_cast<std::size_t>(row) * columns_ + c] = want;
          }
          break;
        }
      }
      // A terminal that scrolls when its last cell is written gets it another way, if it has one.
      if (!codes_.pending_wrap && row == rows_ - 1 && column + 1 >= terminal_columns_) {
        PutLastCell(picture, row);
        continue;
      }
      MoveTo(row, column, picture);
      Put(want, row, column);
    }
  }
  MoveTo(picture.cursor_row, picture.cursor_column, picture);
  if (!hide && cursor_visible_ != 1) {
    out_ += codes_.show_cursor;
    cursor_visible_ = 1;
  }
  return std::move(out_);
}

}  // namespace terminal
