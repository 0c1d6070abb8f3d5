// SPDX-License-Identifier: GPL-2.0-or-later
// libvterm as the terminal a test's program writes to: the bytes are played on it, its answers to
// the program's queries are kept for the test to send back, and what it shows is read back: the
// cells and their text and colours, the cursor, and the settings a program may change.
#pragma once

#include <vterm.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

// What a terminal shows of the settings a program may change.
struct Look {
  int shape = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool blink = false;
  bool visible = true;
  bool alternate = false;
  bool cursor_colour_set = false;  // the last cursor colour sent was a colour, not its reset
  bool bold = false;
  bool reverse = false;
  bool default_foreground = true;
  bool default_background = true;

  bool operator==(const Look&) const = default;
};

std::string Describe(const Look& look);

struct EmulatorOptions {
  enum class Layer {
    // libvterm's screen, with an alternate screen: its cells, erased in the pen's colours.
    Screen,
    // libvterm's state alone, over cells of the emulator's own that keep only a background: an
    // erase paints them in the pen's background with background colour erase (bce), in the
    // terminal's own background without it, as GNU screen erases.
    State,
  };
  Layer layer = Layer::Screen;
  bool background_erase = true;  // State: whether an erase paints the pen's background
  // The terminal's own colours, both or neither; libvterm's where null.
  const VTermColor* foreground = nullptr;
  const VTermColor* background = nullptr;
};

class Emulator {
 public:
  Emulator(int rows, int columns, EmulatorOptions options = {});
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Play(std::string_view bytes);
  // What the terminal answered since the last call, for the program.
  std::string TakeAnswers() { return std::exchange(answers_, {}); }
  // A new size, of the screen layer's terminal.
  void Resize(int rows, int columns);

  // Rows and columns from 0. The screen layer's cell.
  VTermScreenCell CellAt(int row, int column) const;
  // The screen layer's row as text, every character outside ASCII a blank.
  std::string RowText(int row) const;
  // Whether a row of the screen layer shows the text.
  bool Shows(const std::string& text) const;
  // The colours a cell of the screen layer shows, as RGB: its foreground and background, the
  // terminal's own resolved, swapped by reverse video.
  std::pair<VTermColor, VTermColor> ShownColours(int row, int column) const;
  // The background the state layer shows at a cell, as RGB.
  VTermColor BackgroundAt(int row, int column) const;
  // A colour of the palette, as RGB.
  VTermColor Palette(int index) const;

  VTermPos Cursor() const;
  // The settings as they stand: the cursor's, the screen's and the pen's.
  Look LookNow() const;

 private:
  // The cell's place in backgrounds_.
  std::size_t Index(VTermPos pos) const;
  VTermColor& At(VTermPos pos);
  VTermColor PenBackground() const;
  VTermColor DefaultBackground() const;
  void Erase(VTermRect rect);
  void Move(VTermRect dest, VTermRect src);

  int rows_;
  int columns_;
  EmulatorOptions options_;
  VTerm* vterm_;
  VTermState* state_;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks screen_callbacks_{};
  VTermStateCallbacks state_callbacks_{};
  VTermParserCallbacks fallbacks_{};
  std::vector<VTermColor> backgrounds_;
  Look look_;
  std::string answers_;
};

}  // namespace testing_support
