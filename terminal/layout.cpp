// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/layout.hpp"

#include <algorithm>
#include <array>

#include "console/glyphs.hpp"

namespace terminal {
namespace {

// PC colour numbers in ANSI order (the PC counts blue, green, cyan, red; ANSI red, green, ...).
constexpr std::array<int, 8> kAnsiOfPc{0, 4, 2, 6, 1, 5, 3, 7};

// The nearest entries of the 256-colour palette to the PC's 16 colours (VGA values: 0, 170, 85
// and 255 per channel). Light grey as a background is taken one step darker, so that the bright
// white highlight on it stays clearly readable.
constexpr std::array<int, 16> kPalette256{16,  19, 34, 37, 124, 127, 130, 248,
                                          240, 63, 83, 87, 203, 207, 227, 231};
constexpr int kLightGreyBackground256 = 244;
// The PC's 16 colours as the VGA shows them.
constexpr std::array<int, 16> kVgaRgb{0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

constexpr int kWhite = 15;
constexpr int kLightGrey = 7;

bool BlankCode(std::uint8_t code) {
  return code == ' ' || code == 0 || code == 255;
}

}  // namespace

CellStyle StyleOf(int foreground, int background, ColourDepth depth, console::DisplayMode mode) {
  if (mode == console::DisplayMode::GraphicsPage) {
    // With 8 colours the page's white is the terminal's white without bold: bold thickens the
    // strokes of small fonts until "m" and "n" lose their gaps.
    foreground = foreground == 0 ? 0 : depth == ColourDepth::Eight ? kLightGrey : kWhite;
    background = 0;
  }
  CellStyle style;
  switch (depth) {
    case ColourDepth::None:
      // Without colour a lit background shows as reverse video, a bright foreground as bold.
      style.reverse = background != 0;
      style.bold = foreground >= 8;
      return style;
    case ColourDepth::TwoFiftySix:
      style.foreground = kPalette256[foreground];
      style.background =
          background == kLightGrey ? kLightGreyBackground256 : kPalette256[background];
      return style;
    case ColourDepth::Direct:
      // A multiplexer with a direct-colour type may still reduce the colours onto the 8 of the
      // terminal it runs in, where the highlight's white and grey are one white and any grey
      // apart from it is the black of the other entries: that text is black on the grey, as on
      // 16 and 8 colours.
      if (background == kLightGrey && (foreground == kLightGrey || foreground == kWhite)) {
        foreground = 0;
      }
      style.foreground = kVgaRgb[foreground];
      style.background = kVgaRgb[background];
      return style;
    case ColourDepth::Sixteen:
    case ColourDepth::Eight:
      break;
  }
  // With the terminal's own palette, white or grey on light grey is too faint to read in most
  // palettes: such text is drawn in black on the grey. Never in bold: many terminals show bold
  // black as dark grey, which reads as a disabled entry.
  if (background == kLightGrey && (foreground == kLightGrey || foreground == kWhite)) {
    style.foreground = 0;
    style.background = kAnsiOfPc[kLightGrey];
    return style;
  }
  style.background = kAnsiOfPc[background];
  if (depth == ColourDepth::Sixteen) {
    style.foreground = kAnsiOfPc[foreground & 7] + (foreground & 8);
  } else {
    style.foreground = kAnsiOfPc[foreground & 7];
    style.bold = foreground >= 8;
  }
  return style;
}

char DrawnLetterStandIn(char32_t letter) {
  struct StandIn {
    char32_t letter;
    char ascii;
  };
  // The Latin counterpart where there is one; eta and psi, which have none, by their look.
  constexpr StandIn kStandIns[] = {
      {U'γ', 'g'}, {U'Δ', 'D'}, {U'ζ', 'z'}, {U'η', 'n'}, {U'κ', 'k'}, {U'Λ', 'L'},
      {U'λ', 'l'}, {U'Ξ', 'X'}, {U'ξ', 'x'}, {U'τ', 't'}, {U'Ψ', 'Y'}, {U'ψ', 'y'},
  };
  for (const StandIn& stand_in : kStandIns) {
    if (stand_in.letter == letter) return stand_in.ascii;
  }
  return '?';
}

bool PageCellIsItsCharacter(const console::Frame& frame, int row, int column) {
  if (frame.pixels.empty()) return true;
  const console::GlyphRows& glyph = console::Glyph8x8(frame.at(row, column).code);
  for (int line = 0; line < console::kCellPixels; ++line) {
    const std::size_t at = static_cast<std::size_t>(
        ((row - 1) * console::kCellPixels + line) * console::kPageRowBytes + column - 1);
    if (frame.pixels[at] != glyph[static_cast<std::size_t>(line)]) return false;
  }
  return true;
}

bool RowIsBlank(const console::Frame& frame, int row) {
  for (int column = 1; column <= console::kColumns; ++column) {
    const console::Cell& cell = frame.at(row, column);
    if (!BlankCode(cell.code) || cell.background != 0) return false;
  }
  return true;
}

int FirstVisibleRow(const console::Frame& frame, int terminal_rows) {
  const int hidden = console::kRows - terminal_rows;
  if (hidden <= 0) return 1;
  // The rows that must be seen: the cursor's and every row that is not blank.
  int first_needed = frame.cursor_row;
  int last_needed = frame.cursor_row;
  for (int row = 1; row <= console::kRows; ++row) {
    if (RowIsBlank(frame, row)) continue;
    first_needed = std::min(first_needed, row);
    last_needed = std::max(last_needed, row);
  }
  if (last_needed <= terminal_rows) return 1;
  if (last_needed - first_needed < terminal_rows) return last_needed - terminal_rows + 1;
  // Not all of it fits: keep the cursor in view, as near the top as it allows.
  return frame.cursor_row <= terminal_rows ? 1 : frame.cursor_row - terminal_rows + 1;
}

}  // namespace terminal
