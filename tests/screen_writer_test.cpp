// SPDX-License-Identifier: GPL-2.0-or-later
// The screen writer's bytes, played on a small model of an ANSI terminal, must leave exactly the
// picture asked for, whatever came before it.
#include "terminal/screen_writer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "console/keys.hpp"
#include "support/fakes.hpp"
#include "support/program_run.hpp"
#include "terminal/layout.hpp"

namespace {

using terminal::CellStyle;
using terminal::Picture;
using terminal::ScreenWriter;
using terminal::ShownCell;
using terminal::TerminalCodes;

// The writer counts rows and columns from 0 and ANSI counts from 1, hence the + 1: move_to(4, 9)
// gives "\033[5;10H". Only sequences that the model terminal understands may be added here, since
// it reports others as failures.
TerminalCodes AnsiCodes() {
  TerminalCodes codes;
  codes.move_to = [](int row, int column) {
    return "\033[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  };
  codes.column_to = [](int column) { return "\033[" + std::to_string(column + 1) + "G"; };
  codes.row_to = [](int row) { return "\033[" + std::to_string(row + 1) + "d"; };
  codes.foreground = [](int colour) { return "\033[38;5;" + std::to_string(colour) + "m"; };
  codes.background = [](int colour) { return "\033[48;5;" + std::to_string(colour) + "m"; };
  codes.clear = "\033[H\033[2J";
  codes.clear_to_end_of_line = "\033[K";
  codes.line_start = "\r";
  codes.one_left = "\b";
  codes.normal = "\033[m";
  codes.bold = "\033[1m";
  codes.reverse = "\033[7m";
  codes.show_cursor = "\033[?25h";
  codes.hide_cursor = "\033[?25l";
  codes.background_erase = true;
  return codes;
}

// How a terminal treats the right edge and erasing.
struct Kind {
  const char* name;
  bool pending_wrap;      // writing the last column leaves the cursor there until the next one
  bool background_erase;  // erasing paints in the current colours, else in the default ones
  // Given to the writer only. The model obeys these sequences whatever its kind, so they decide
  // what the writer may use, not what the terminal can do.
  std::string insert_blank, insert_start, insert_end, wrap_off, wrap_on;
};

const Kind kXterm{"xterm", true, true, "", "", "", "", ""};

// One Kind sets up both the codes and the model, so the writer is always told the same edge and
// erase behaviour that the model then shows.
TerminalCodes CodesOf(const Kind& kind) {
  TerminalCodes codes = AnsiCodes();
  codes.pending_wrap = kind.pending_wrap;
  codes.background_erase = kind.background_erase;
  codes.insert_blank = kind.insert_blank;
  codes.insert_start = kind.insert_start;
  codes.insert_end = kind.insert_end;
  codes.wrap_off = kind.wrap_off;
  codes.wrap_on = kind.wrap_on;
  return codes;
}

// A small ANSI terminal of the given kind.
class ModelTerminal {
 public:
  ModelTerminal(int rows, int columns, const Kind& kind = kXterm)
      : rows_(rows),
        columns_(columns),
        cells_(static_cast<std::size_t>(rows * columns)),
        kind_(kind) {}

  // Reads the bytes as a terminal would: escape sequences go to Control, carriage return and
  // backspace move the cursor, and the rest is decoded from UTF-8 and printed. State stays from
  // one call to the next, so successive updates build on each other.
  void Play(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[');
        // Parameters run up to the first byte from 0x40 to 0x7E, which names the control.
        // "\033[5;10H" gives "5;10" and 'H', and the loop goes on after the 'H'.
        std::size_t end = i + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        ASSERT_LT(end, bytes.size());
        Control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end;
      } else if (c == '\r') {
        column_ = 0;
        wrap_ = false;
      } else if (c == '\b') {
        if (column_ > 0) --column_;
        wrap_ = false;
      } else {
        // Other control bytes fail the test instead of being drawn as a glyph.
        ASSERT_GE(c, 0x20);
        char32_t glyph = c;
        // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For é,
        // bytes C3 A9, one byte follows: C3 & 1F is 3, and 3 << 6 with the low six bits 29 gives
        // E9.
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more > 0) glyph = c & (0x3F >> more);
        for (; more > 0; --more)
          glyph = (glyph << 6) | (static_cast<unsigned char>(bytes[++i]) & 0x3F);
        Print(glyph);
      }
    }
  }

  // Compares only the picture's own area, stepping by the terminal's width because the terminal
  // may be wider. A pending wrap is not compared: the cursor then still counts as being in the
  // last column.
  void Expect(const Picture& picture) const {
    for (int row = 0; row < picture.height; ++row) {
      for (int column = 0; column < picture.width; ++column) {
        const ShownCell& shown = cells_[static_cast<std::size_t>(row * columns_ + column)];
        const ShownCell& wanted = picture.at(row, column);
        EXPECT_EQ(shown.glyph, wanted.glyph) << "at " << row << "," << column;
        EXPECT_EQ(shown.style, wanted.style) << "at " << row << "," << column;
      }
    }
    EXPECT_EQ(row_, picture.cursor_row);
    EXPECT_EQ(column_, picture.cursor_column);
    EXPECT_EQ(cursor_shown_, picture.cursor_shown);
  }

 private:
  // The order matters: a waiting wrap is carried out first, then insert mode makes room, then the
  // cell is written, and only then does the cursor move.
  void Print(char32_t glyph) {
    if (wrap_) {
      // A scroll would shift the whole picture, so needing a row below the last one is a failure
      // at once.
      ASSERT_LT(row_ + 1, rows_) << "the screen scrolled";
      ++row_;
      column_ = 0;
      wrap_ = false;
    }
    if (insert_) InsertBlanks(1);
    cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = {glyph, style_};
    // In the last column there are three outcomes: with wrapping off the cursor stays, with
    // pending wrap it stays and the next glyph goes to a new row, otherwise it moves to the new
    // row now.
    if (column_ + 1 < columns_) {
      ++column_;
    } else if (!autowrap_) {
    } else if (kind_.pending_wrap) {
      wrap_ = true;
    } else {
      // On such a terminal, printing straight into the bottom right cell fails here, so the writer
      // has to fill that cell by inserting or with wrapping turned off.
      ASSERT_LT(row_ + 1, rows_) << "the screen scrolled";
      ++row_;
      column_ = 0;
    }
  }

  void InsertBlanks(int count) {
    ShownCell* row = &cells_[static_cast<std::size_t>(row_ * columns_)];
    // Goes from right to left so that a cell is read before it is overwritten. With five columns,
    // the cursor in column 2 and a count of 1, column 4 takes 3, column 3 takes 2 and column 2
    // becomes blank; the old last cell is lost.
    for (int c = columns_ - 1; c >= column_; --c) {
      row[c] = c - count >= column_ ? row[c - count] : ShownCell{U' ', Erased()};
    }
  }

  // With background erase a blank takes the whole current style, bold and reverse included, so the
  // writer must set the style before it erases.
  CellStyle Erased() const { return kind_.background_erase ? style_ : CellStyle{}; }

  void Control(const std::string& params, char final) {
    // Starts with one 0, so a control without parameters still has a first number. "5;10" becomes
    // 5 and 10; a "?" is skipped here, which is why the mode controls compare the text itself.
    std::vector<int> numbers{0};
    for (char p : params) {
      if (p == ';') {
        numbers.push_back(0);
      } else if (p >= '0' && p <= '9') {
        numbers.back() = numbers.back() * 10 + (p - '0');
      }
    }
    // Every control ends a pending wrap, even a colour change. A glyph printed after one
    // overwrites the last column instead of going to the next row.
    wrap_ = false;
    switch (final) {
      case 'H':
        // A missing or zero parameter means 1, so a bare "\033[H" goes to the top left.
        row_ = std::max(numbers[0], 1) - 1;
        column_ = numbers.size() > 1 ? std::max(numbers[1], 1) - 1 : 0;
        break;
      case 'G':
        column_ = numbers[0] - 1;
        break;
      case 'd':
        row_ = numbers[0] - 1;
        break;
      case 'J':
        // Clears the whole screen whatever the parameter and leaves the cursor alone; the clear
        // code homes it with its own "\033[H".
        for (ShownCell& cell : cells_) cell = {U' ', Erased()};
        break;
      case 'K':
        // Erases from the cursor to the right edge, both included, without moving the cursor.
        for (int c = column_; c < columns_; ++c) {
          cells_[static_cast<std::size_t>(row_ * columns_ + c)] = {U' ', Erased()};
        }
        break;
      case '@':
        InsertBlanks(std::max(numbers[0], 1));
        break;
      case 'h':
      case 'l':
        // 4 is insert mode and ?7 is wrapping; what is left is taken as showing or hiding the
        // cursor.
        if (params == "4") {
          insert_ = final == 'h';
        } else if (params == "?7") {
          autowrap_ = final == 'h';
        } else {
          cursor_shown_ = final == 'h';
        }
        break;
      case 'm':
        for (std::size_t i = 0; i < numbers.size(); ++i) {
          // "\033[m" arrives as a single 0 and so drops colours and attributes together; a colour
          // still wanted has to be sent again.
          if (numbers[i] == 0) style_ = CellStyle{};
          if (numbers[i] == 1) style_.bold = true;
          if (numbers[i] == 7) style_.reverse = true;
          if (numbers[i] == 38) style_.foreground = numbers[i += 2];
          if (numbers[i] == 48) style_.background = numbers[i += 2];
        }
        break;
      default:
        ADD_FAILURE() << "unexpected control " << params << final;
    }
    // The cursor is an index into the cells, so a move outside the screen must fail here before
    // anything is printed there.
    ASSERT_TRUE(row_ >= 0 && row_ < rows_ && column_ >= 0 && column_ < columns_);
  }

  int rows_, columns_;
  std::vector<ShownCell> cells_;
  int row_ = 0, column_ = 0;
  // True only while the cursor is in the last column; each move or control clears it.
  bool wrap_ = false;
  bool cursor_shown_ = true;
  bool insert_ = false;
  bool autowrap_ = true;
  // Kept between updates, so the writer must remember which style it set last.
  CellStyle style_;
  Kind kind_;
};

// The two flags are bold and reverse. Where a style in these tests has -1 in place of a number, it
// asks for no colour.
constexpr CellStyle kNormal{248, 16, false, false};
constexpr CellStyle kHighlight{231, 244, false, false};

Picture Blank(int rows, int columns) {
  Picture picture;
  picture.height = rows;
  picture.width = columns;
  // The blanks have colours of their own, so they differ from blanks in the terminal's default
  // style and cannot be had by a plain erase everywhere.
  picture.cells.assign(static_cast<std::size_t>(rows * columns), ShownCell{U' ', kNormal});
  return picture;
}

// Does not wrap, so the text must fit in the row. The cursor is left behind the last glyph, which
// is column 80 after writing up to the edge of an 80-column picture; callers then set it back by
// hand.
void Write(Picture& picture, int row, int column, const std::u32string& text, CellStyle style) {
  for (char32_t c : text) {
    picture.cells[static_cast<std::size_t>(row * picture.width + column++)] = {c, style};
  }
  picture.cursor_row = row;
  picture.cursor_column = column;
}

// Terminals differ at the right edge: some wait there for the next character (xterm), some wrap
// at once (ansi, cygwin), which would scroll the screen at its bottom right cell; and without
// background erase an erase paints in the terminal's own colours.
const Kind kKinds[] = {
    kXterm,
    {"no background erase", true, false, "", "", "", "", ""},
    {"wraps at once, inserts a blank", false, true, "\033[@", "", "", "", ""},
    {"wraps at once, insert mode", false, false, "", "\033[4h", "\033[4l", "", ""},
    {"wraps at once, wrap can be turned off", false, true, "", "", "", "\033[?7l", "\033[?7h"},
};

TEST(ScreenWriter, EachPictureIsShownExactly) {
  std::vector<Picture> pictures;
  Picture menu = Blank(25, 80);
  Write(menu, 0, 24, U"╔══════╗", kNormal);
  Write(menu, 5, 1, U"a} Greek Alphabet", kNormal);
  Write(menu, 17, 0, U"Your selection -- >> ", kNormal);
  pictures.push_back(menu);
  Picture list = Blank(25, 80);
  Write(list, 3, 3, U"Inches", kHighlight);
  Write(list, 3, 44, U"Feet", kNormal);
  Write(list, 24, 70, U"last row.Z", kNormal);  // up to the bottom right cell
  list.cursor_row = 3;
  list.cursor_column = 9;
  pictures.push_back(list);
  Picture moved = list;
  Write(moved, 3, 3, U"Inches", kNormal);
  Write(moved, 3, 44, U"Feet", kHighlight);
  Write(moved, 24, 78, U"éY", kHighlight);  // the bottom right cell alone, in other colours
  moved.cursor_row = 3;
  moved.cursor_column = 9;
  pictures.push_back(moved);
  // The last column written, and the cursor back a few columns on the same row.
  Picture edge = moved;
  Write(edge, 6, 76, U"abcd", kHighlight);
  edge.cursor_row = 6;
  edge.cursor_column = 77;
  pictures.push_back(edge);
  Write(edge, 6, 74, U"xy", kNormal);
  edge.cursor_row = 6;
  edge.cursor_column = 73;
  pictures.push_back(edge);
  // A number typed from column 0 and its last digit erased: the cursor back to column 1 of its
  // row, where a carriage return would not take it.
  Picture typed = menu;
  Write(typed, 20, 0, U"55", kNormal);
  pictures.push_back(typed);
  Write(typed, 20, 1, U" ", kNormal);
  typed.cursor_column = 1;
  pictures.push_back(typed);
  Picture plain = Blank(25, 80);  // no colours, attributes only
  for (ShownCell& cell : plain.cells) cell.style = CellStyle{};
  Write(plain, 10, 5, U"bold", CellStyle{-1, -1, true, false});
  Write(plain, 10, 9, U" reverse ", CellStyle{-1, -1, false, true});
  Write(plain, 11, 0, U"plain", CellStyle{});
  Write(plain, 24, 79, U"!", CellStyle{-1, -1, false, true});
  plain.cursor_row = 11;
  plain.cursor_column = 5;
  plain.cursor_shown = false;
  pictures.push_back(plain);
  pictures.push_back(menu);
  // Small changes of every kind, from a fixed seed.
  std::minstd_rand random(12345);
  const auto next = [&random](std::uint32_t bound) {
    return static_cast<std::uint32_t>(random() % bound);
  };
  const CellStyle styles[] = {kNormal, kHighlight, CellStyle{}, CellStyle{7, 0, true, false}};
  const char32_t glyphs[] = {U' ', U'a', U'Z', U'7', U'═', U'é', U'█'};
  Picture edited = menu;
  for (int round = 0; round < 200; ++round) {
    for (int n = next(12); n > 0; --n) {
      // Now and then the bottom right cell, which is the hardest to reach.
      const std::size_t at = next(10) == 0 ? 25 * 80 - 1 - next(2) : next(25 * 80);
      edited.cells[at] = {glyphs[next(7)], styles[next(4)]};
    }
    edited.cursor_row = static_cast<int>(next(25));
    edited.cursor_column = static_cast<int>(next(80));
    edited.cursor_shown = next(8) != 0;
    pictures.push_back(edited);
  }
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    ModelTerminal terminal(25, 80, kind);
    ScreenWriter writer(CodesOf(kind));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      SCOPED_TRACE("picture " + std::to_string(i));
      terminal.Play(writer.Update(pictures[i], 80));
      terminal.Expect(pictures[i]);
      EXPECT_EQ(writer.Update(pictures[i], 80), "") << "an unchanged picture costs nothing";
      if (::testing::Test::HasFailure()) return;
    }
    // After the screen is lost (a return from the shell) the picture comes back whole.
    writer.Forget();
    ModelTerminal fresh(25, 80, kind);
    fresh.Play(writer.Update(menu, 80));
    fresh.Expect(menu);
  }
}

// Where the blanks have the terminal's own colours, a terminal without background erase still
// gets them by erasing, not as 2,000 blanks.
TEST(ScreenWriter, DefaultBlanksAreErasedWithoutBackgroundErase) {
  // Picks the kind without background erase by its place in the list, so the order of kKinds
  // matters here.
  const Kind kind = kKinds[1];
  ModelTerminal terminal(25, 80, kind);
  ScreenWriter writer(CodesOf(kind));
  Picture picture = Blank(25, 80);
  for (ShownCell& cell : picture.cells) cell.style = CellStyle{};
  Write(picture, 2, 10, U"Greek Alphabet", CellStyle{});
  const std::string first = writer.Update(picture, 80);
  terminal.Play(first);
  terminal.Expect(picture);
  // The text alone takes 14 bytes, which leaves room for a clear and a few moves but not for rows
  // of blanks.
  EXPECT_LT(first.size(), 60U);
  // A row cleared from its middle: one erase.
  Write(picture, 2, 15, U"         ", CellStyle{});
  // Puts the cursor back where the blanks begin, the place from which the erase starts.
  picture.cursor_column = 15;
  const std::string erased = writer.Update(picture, 80);
  terminal.Play(erased);
  terminal.Expect(picture);
  EXPECT_NE(erased.find("\033[K"), std::string::npos);
}

TEST(ScreenWriter, PaddingIsDropped) {
  struct Case {
    const char* terminfo;
    const char* sent;
  };
  // Padding is "$<", a number with an optional decimal part, optional "*" or "/", then ">". It is
  // removed in the middle of a string as well as at its end, and the % parameters pass through
  // unchanged.
  for (const Case c : {Case{"\033[H\033[J$<50>", "\033[H\033[J"},
                       Case{"\033[%i%p1%d;%p2%dH$<5>", "\033[%i%p1%d;%p2%dH"},
                       Case{"\033[?5h$<100/>\033[?5l", "\033[?5h\033[?5l"},
                       Case{"\033[K$<3*/>", "\033[K"}, Case{"\033[m\017$<2.5*>", "\033[m\017"},
                       // Not padding: kept as it stands.
                       Case{"$5 $<> $<x> $<3", "$5 $<> $<x> $<3"}}) {
    EXPECT_EQ(terminal::WithoutPadding(c.terminfo), c.sent) << c.terminfo;
  }
}

// The colours stay set from one picture to the next: a typed character costs itself.
TEST(ScreenWriter, ATypedCharacterCostsItself) {
  ScreenWriter writer(AnsiCodes());
  Picture prompt = Blank(25, 80);
  Write(prompt, 9, 9, U"How many Feet ? ", kNormal);
  // The bytes are not needed; the call makes the writer take the prompt as shown and its colours
  // as set.
  writer.Update(prompt, 80);
  // The prompt has 16 characters from column 9, so the cursor already waits in column 25 and
  // neither a move nor a colour code is due.
  Write(prompt, 9, 25, U"5", kNormal);
  EXPECT_EQ(writer.Update(prompt, 80), "5");
}

// For a screen reader a changed row is written whole, so that it is read as words: the moved
// highlight's row, and a typed digit's, go out from their first column; the screen as shown is the
// same either way.
TEST(ScreenWriter, WholeRowsWriteEachChangedRowFromItsFirstColumn) {
  ModelTerminal terminal(25, 80);
  ScreenWriter writer(AnsiCodes());
  writer.WriteWholeRows(true);
  Picture list = Blank(25, 80);
  Write(list, 4, 3, U"Inches", kHighlight);
  Write(list, 4, 44, U"Feet", kNormal);
  Write(list, 5, 3, U"Yards", kNormal);
  terminal.Play(writer.Update(list, 80));
  Write(list, 4, 3, U"Inches", kNormal);
  Write(list, 4, 44, U"Feet", kHighlight);
  const std::string moved = writer.Update(list, 80);
  terminal.Play(moved);
  terminal.Expect(list);
  EXPECT_NE(moved.find("Inches"), std::string::npos) << moved;
  EXPECT_NE(moved.find("Feet"), std::string::npos) << moved;
  EXPECT_EQ(moved.find("Yards"), std::string::npos) << moved;  // an unchanged row stays
  Write(list, 9, 9, U"How many Feet ? ", kNormal);
  terminal.Play(writer.Update(list, 80));
  Write(list, 9, 25, U"5", kNormal);
  const std::string typed = writer.Update(list, 80);
  terminal.Play(typed);
  terminal.Expect(list);
  EXPECT_NE(typed.find("How many Feet ? 5"), std::string::npos) << typed;
}

// The picture's last column and row are not the terminal's, so writing them causes no wrap. The
// second argument of Update is the terminal's width, 100 here, not the picture's.
TEST(ScreenWriter, APictureNarrowerThanTheTerminal) {
  ModelTerminal terminal(30, 100);
  ScreenWriter writer(AnsiCodes());
  Picture picture = Blank(25, 80);
  Write(picture, 24, 76, U"end", kNormal);
  // Leaves the cursor in column 80, outside the picture but still a real column of this terminal,
  // and the update must put it there.
  Write(picture, 4, 77, U"abc", kHighlight);
  terminal.Play(writer.Update(picture, 100));
  terminal.Expect(picture);
  // Same cells with other glyphs and another style, so the second update has to change colours as
  // well as text.
  Write(picture, 4, 77, U"xyz", kNormal);
  terminal.Play(writer.Update(picture, 100));
  terminal.Expect(picture);
}

// The model marks the rows it writes, and a frame is drawn by building and comparing only those:
// over a walk through every screen of the program, each frame's other rows are those of the frame
// before, and the bytes written are those of each frame built and compared whole.
TEST(ScreenWriter, RowsWrittenAloneGiveTheBytesOfWholePictures) {
  testing_support::ScriptedKeys keys;
  const auto type = [&keys](const std::string& key) { keys.Pause().Type(key); };
  for (const char screen : std::string("abcdefg")) {
    type(std::string(1, screen));
    for (int blank = 0; blank < 30; ++blank) type(" ");
  }
  for (const char* text : {"i1", "\r\r10\r ", "i2\r\r74\r", "9\r-1\r", "h\r-1\r"}) {
    for (const char* c = text; *c != 0; ++c) type(std::string(1, *c));
  }
  for (const std::string& key : {console::ExtendedKey(console::scan::kRight),
                                 console::ExtendedKey(console::scan::kDown), std::string("\033")}) {
    type(key);
  }
  const std::vector<console::Frame> frames = testing_support::FramesOfRun(keys);
  ASSERT_GT(frames.size(), 100u);
  ASSERT_EQ(frames.front().written_rows, console::kEveryRow);
  std::vector<Picture> pictures;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const console::Frame& frame = frames[i];
    for (int row = 1; i > 0 && row <= console::kRows; ++row) {
      if ((frame.written_rows & console::RowBit(row)) != 0) continue;
      for (int column = 1; column <= console::kColumns; ++column) {
        ASSERT_EQ(frame.at(row, column), frames[i - 1].at(row, column))
            << "frame " << i << ": row " << row << " not marked written, yet changed";
      }
    }
    Picture picture = Blank(25, 80);
    for (int row = 1; row <= console::kRows; ++row) {
      for (int column = 1; column <= console::kColumns; ++column) {
        const console::Cell& cell = frame.at(row, column);
        picture.cells[console::CellIndex(row, column)] = {
            console::GlyphOf(cell.code),
            terminal::StyleOf(cell.foreground, cell.background, terminal::ColourDepth::TwoFiftySix,
                              frame.mode)};
      }
    }
    picture.cursor_row = frame.cursor_row - 1;
    picture.cursor_column = frame.cursor_column - 1;
    pictures.push_back(std::move(picture));
  }
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    ModelTerminal terminal(25, 80, kind);
    ScreenWriter whole(CodesOf(kind));
    ScreenWriter by_rows(CodesOf(kind));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      const std::string bytes = by_rows.Update(pictures[i], 80, frames[i].written_rows);
      ASSERT_EQ(bytes, whole.Update(pictures[i], 80)) << "frame " << i;
      terminal.Play(bytes);
    }
    terminal.Expect(pictures.back());
  }
}

}  // namespace
