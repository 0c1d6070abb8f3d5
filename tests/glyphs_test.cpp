// SPDX-License-Identifier: GPL-2.0-or-later
// The two glyph sets: each code drawn as itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "console/glyphs.hpp"

namespace {

// Codes grouped by their bitmap, for the groups of more than one code.
template <typename Glyph>
std::vector<std::vector<int>> SharedBitmaps(Glyph glyph) {
  std::map<std::string, std::vector<int>> codes;
  for (int code = 0; code < 256; ++code) {
    const auto& rows = glyph(static_cast<std::uint8_t>(code));
    codes[std::string(rows.begin(), rows.end())].push_back(code);
  }
  std::vector<std::vector<int>> shared;
  for (const auto& [bitmap, group] : codes) {
    if (group.size() > 1) shared.push_back(group);
  }
  return shared;
}

// A font's Unicode table may give a character a look-alike's glyph (α the glyph of ß, Γ that of
// ├); then two codes show one picture. Code page 437 itself shows the same picture only for its
// three blanks.
TEST(GlyphSets, NoTwoCodesShareABitmapButTheBlanks) {
  const std::vector<std::vector<int>> blanks = {{0, 32, 255}};
  EXPECT_EQ(SharedBitmaps([](std::uint8_t code) { return console::Glyph8x8(code); }), blanks);
  EXPECT_EQ(SharedBitmaps([](std::uint8_t code) { return console::Glyph8x16(code); }), blanks);
}

// The PC's own 8 x 8 letters, as its ROM font draws them: the Greek letters of the graphics page
// (each once drawn as a look-alike: α as ß, π like ≡, Σ like ╙, δ like Σ ...), and the three codes
// that a code page 865 font holds other characters at.
TEST(GlyphSets, ThePcsOwnEightByEightLetters) {
  const struct {
    int code;
    console::GlyphRows rows;
  } cases[] = {
      {224, {0x00, 0x00, 0x76, 0xDC, 0xC8, 0xDC, 0x76, 0x00}},  // α
      {226, {0xFE, 0xC6, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x00}},  // Γ
      {227, {0x00, 0x00, 0xFE, 0x6C, 0x6C, 0x6C, 0x6C, 0x00}},  // π
      {228, {0xFE, 0xC6, 0x60, 0x30, 0x60, 0xC6, 0xFE, 0x00}},  // Σ
      {229, {0x00, 0x00, 0x7E, 0xD8, 0xD8, 0xD8, 0x70, 0x00}},  // σ
      {233, {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0x6C, 0x38, 0x00}},  // Θ
      {234, {0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00}},  // Ω
      {235, {0x0E, 0x18, 0x0C, 0x3E, 0x66, 0x66, 0x3C, 0x00}},  // δ
      {237, {0x06, 0x0C, 0x7E, 0xDB, 0xDB, 0x7E, 0x60, 0xC0}},  // φ
      {238, {0x1E, 0x30, 0x60, 0x7E, 0x60, 0x30, 0x1E, 0x00}},  // ε
      {155, {0x18, 0x18, 0x7E, 0xC0, 0xC0, 0x7E, 0x18, 0x18}},  // ¢, not ø
      {175, {0x00, 0xCC, 0x66, 0x33, 0x66, 0xCC, 0x00, 0x00}},  // », not ¤
  };
  for (const auto& c : cases) {
    EXPECT_EQ(console::Glyph8x8(static_cast<std::uint8_t>(c.code)), c.rows) << "code " << c.code;
  }
}

}  // namespace
