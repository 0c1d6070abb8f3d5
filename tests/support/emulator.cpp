// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/emulator.hpp"

#include <sstream>

namespace testing_support {

// The two cursor states and the colour phrase appear in either form; the later phrases appear only
// where a setting departs from a fresh Look, which keeps a failed comparison short to read.
std::string Describe(const Look& look) {
  std::ostringstream out;
  out << "cursor shape " << look.shape << (look.blink ? " blinking" : " steady")
      << (look.visible ? " shown" : " hidden")
      << (look.cursor_colour_set ? ", in a colour of its own" : ", in the terminal's colour")
      << (look.alternate ? ", alternate screen" : "") << (look.bold ? ", bold" : "")
      << (look.reverse ? ", reverse" : "")
      << (look.default_foreground ? "" : ", a foreground colour set")
      << (look.default_background ? "" : ", a background colour set");
  return out.str();
}

Emulator::Emulator(int rows, int columns, EmulatorOptions options)
    : rows_(rows),
      columns_(columns),
      options_(options),
      vterm_(vterm_new(rows, columns)),
      state_(vterm_obtain_state(vterm_)) {
  // Set before any input, so that bytes from 0x80 up are decoded as UTF-8 and not taken as
  // single-byte characters or controls.
  vterm_set_utf8(vterm_, 1);
  if (options_.foreground != nullptr && options_.background != nullptr) {
    vterm_state_set_default_colors(state_, options_.foreground, options_.background);
  }
  // Captures nothing, so it converts to the plain function pointer that either layer's callback
  // table takes; the emulator arrives through the user pointer. Returning 1 accepts the change,
  // where 0 would make libvterm refuse it.
  const auto settermprop = [](VTermProp prop, VTermValue* value, void* user) {
    Look& look = static_cast<Emulator*>(user)->look_;
    if (prop == VTERM_PROP_CURSORSHAPE) look.shape = value->number;
    if (prop == VTERM_PROP_CURSORBLINK) look.blink = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORVISIBLE) look.visible = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) look.alternate = value->boolean != 0;
    return 1;
  };
  if (options_.layer == EmulatorOptions::Layer::Screen) {
    screen_ = vterm_obtain_screen(vterm_);
    screen_callbacks_.settermprop = settermprop;
    vterm_screen_set_callbacks(screen_, &screen_callbacks_, this);
    // Without this the screen has no second buffer and refuses the switch, so look_.alternate
    // would stay false.
    vterm_screen_enable_altscreen(screen_, 1);
  } else {
    state_callbacks_.settermprop = settermprop;
    // There is no libvterm screen in this layer, so the cells are kept here: a glyph leaves only
    // the pen's background at its position.
    state_callbacks_.putglyph = [](VTermGlyphInfo*, VTermPos pos, void* user) {
      auto* self = static_cast<Emulator*>(user);
      self->At(pos) = self->PenBackground();
      return 1;
    };
    state_callbacks_.erase = [](VTermRect rect, int, void* user) {
      static_cast<Emulator*>(user)->Erase(rect);
      return 1;
    };
    state_callbacks_.moverect = [](VTermRect dest, VTermRect src, void* user) {
      static_cast<Emulator*>(user)->Move(dest, src);
      return 1;
    };
    // vterm_scroll_rect splits a scroll into a move and an erase of the cells laid bare. Scrolling
    // 24 rows by 1 moves rows 1 to 23 onto 0 to 22, then erases row 23, so the new row follows
    // background_erase too.
    state_callbacks_.scrollrect = [](VTermRect rect, int downward, int rightward, void* user) {
      vterm_scroll_rect(
          rect, downward, rightward,
          [](VTermRect dest, VTermRect src, void* self) {
            static_cast<Emulator*>(self)->Move(dest, src);
            return 1;
          },
          [](VTermRect erased, int, void* self) {
            static_cast<Emulator*>(self)->Erase(erased);
            return 1;
          },
          user);
      return 1;
    };
    vterm_state_set_callbacks(state_, &state_callbacks_, this);
  }
  // The cursor colour is an xterm OSC libvterm leaves to its user: 12 sets it, 112 resets it.
  fallbacks_.osc = [](const char* command, std::size_t length, void* user) {
    const std::string text(command, length);
    // "12;red" gives "12"; a command without a semicolon, such as "112", is taken whole because
    // find returns npos.
    const std::string number = text.substr(0, text.find(';'));
    Look& look = static_cast<Emulator*>(user)->look_;
    if (number == "12") look.cursor_colour_set = true;
    if (number == "112") look.cursor_colour_set = false;
    return 1;
  };
  vterm_state_set_unrecognised_fallbacks(state_, &fallbacks_, this);
  // The reset comes after the callbacks are installed, so the cursor settings it reports reach
  // look_.
  if (screen_ != nullptr) {
    vterm_screen_reset(screen_, 1);
  } else {
    // Index of the row past the last is the cell count, 24 * 80 = 1920 for 24 by 80. The cells
    // must exist before the reset, whose erase writes to them through Erase; the assign afterwards
    // starts them all in the terminal's own background.
    backgrounds_.resize(Index({rows, 0}));
    vterm_state_reset(state_, 1);
    backgrounds_.assign(backgrounds_.size(), DefaultBackground());
  }
  vterm_output_set_callback(
      vterm_,
      [](const char* bytes, std::size_t length, void* user) {
        static_cast<Emulator*>(user)->answers_.append(bytes, length);
      },
      this);
}

Emulator::~Emulator() {
  // Frees the state and the screen as well, which belong to the VTerm.
  vterm_free(vterm_);
}

// The callbacks run inside the write, so look_, backgrounds_ and answers_ are up to date on
// return. A sequence may be split between two calls, as the parser keeps its place.
void Emulator::Play(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  if (screen_ != nullptr) vterm_screen_flush_damage(screen_);
}

// backgrounds_ keeps its old size, while Index counts by the new columns_; hence the limit to the
// screen layer.
void Emulator::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
}

VTermScreenCell Emulator::CellAt(int row, int column) const {
  // Zeroed first, so a position outside the screen reads as an empty cell.
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  return cell;
}

std::string Emulator::RowText(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    const VTermScreenCell cell = CellAt(row, column);
    // One character per cell, so an offset in the text is a column. An empty cell holds 0, and the
    // second half of a wide character holds a value above 0x80; both become blanks.
    text += cell.chars[0] == 0 || cell.chars[0] >= 0x80 ? ' ' : static_cast<char>(cell.chars[0]);
  }
  return text;
}

// Rows are searched one at a time, so text that wraps onto the next row is not found.
bool Emulator::Shows(const std::string& text) const {
  for (int row = 0; row < rows_; ++row) {
    if (RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::pair<VTermColor, VTermColor> Emulator::ShownColours(int row, int column) const {
  const VTermScreenCell cell = CellAt(row, column);
  VTermColor foreground = cell.fg;
  VTermColor background = cell.bg;
  VTermColor default_foreground;
  VTermColor default_background;
  vterm_state_get_default_colors(state_, &default_foreground, &default_background);
  // The defaults are resolved before the conversion, which clears the flags that mark them. The
  // swap comes last, so a plain cell in reverse shows the terminal's own background as its
  // foreground.
  if (VTERM_COLOR_IS_DEFAULT_FG(&foreground)) foreground = default_foreground;
  if (VTERM_COLOR_IS_DEFAULT_BG(&background)) background = default_background;
  vterm_screen_convert_color_to_rgb(screen_, &foreground);
  vterm_screen_convert_color_to_rgb(screen_, &background);
  if (cell.attrs.reverse != 0) std::swap(foreground, background);
  return {foreground, background};
}

VTermColor Emulator::BackgroundAt(int row, int column) const {
  // Cells keep the colour as the pen had it, perhaps a palette index or the default, and it is
  // resolved only here. The position must lie in the grid, as the vector's index is not checked.
  VTermColor colour = backgrounds_[Index({row, column})];
  if (VTERM_COLOR_IS_DEFAULT_BG(&colour)) return DefaultBackground();
  vterm_state_convert_color_to_rgb(state_, &colour);
  return colour;
}

// The index must be within 0 to 255: colour has no value until libvterm fills it.
VTermColor Emulator::Palette(int index) const {
  VTermColor colour;
  vterm_state_get_palette_color(state_, index, &colour);
  vterm_state_convert_color_to_rgb(state_, &colour);
  return colour;
}

VTermPos Emulator::Cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(state_, &position);
  return position;
}

Look Emulator::LookNow() const {
  // look_ holds what settermprop reported; the pen's attributes are not reported there, so they
  // are asked for now.
  Look look = look_;
  VTermValue value{};
  vterm_state_get_penattr(state_, VTERM_ATTR_BOLD, &value);
  look.bold = value.boolean != 0;
  vterm_state_get_penattr(state_, VTERM_ATTR_REVERSE, &value);
  look.reverse = value.boolean != 0;
  vterm_state_get_penattr(state_, VTERM_ATTR_FOREGROUND, &value);
  // Tests the flag and not the shade: a colour set explicitly counts as set even if it equals the
  // default.
  look.default_foreground = VTERM_COLOR_IS_DEFAULT_FG(&value.color);
  vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &value);
  look.default_background = VTERM_COLOR_IS_DEFAULT_BG(&value.color);
  return look;
}

// Row by row: with 80 columns, row 2 and column 5 give 165.
std::size_t Emulator::Index(VTermPos pos) const {
  return static_cast<std::size_t>(pos.row) * static_cast<std::size_t>(columns_) +
         static_cast<std::size_t>(pos.col);
}

VTermColor& Emulator::At(VTermPos pos) {
  return backgrounds_[Index(pos)];
}

VTermColor Emulator::PenBackground() const {
  VTermValue value{};
  vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &value);
  return value.color;
}

VTermColor Emulator::DefaultBackground() const {
  VTermColor foreground;
  VTermColor background;
  vterm_state_get_default_colors(state_, &foreground, &background);
  return background;
}

void Emulator::Erase(VTermRect rect) {
  // The end row and column are exclusive, so an empty rectangle paints nothing.
  const VTermColor paint = options_.background_erase ? PenBackground() : DefaultBackground();
  for (int row = rect.start_row; row < rect.end_row; ++row) {
    for (int column = rect.start_col; column < rect.end_col; ++column) At({row, column}) = paint;
  }
}

void Emulator::Move(VTermRect dest, VTermRect src) {
  // Source and destination may overlap, so cells are read from a copy. Moving rows down by one in
  // place would spread the first row over all those below it.
  const std::vector<VTermColor> before = backgrounds_;
  for (int row = 0; row < dest.end_row - dest.start_row; ++row) {
    for (int column = 0; column < dest.end_col - dest.start_col; ++column) {
      At({dest.start_row + row, dest.start_col + column}) =
          before[Index({src.start_row + row, src.start_col + column})];
    }
  }
}

}  // namespace testing_support
