// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/cp437.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using console::AppendUtf8;
using console::AsciiStandIn;
using console::CodeOfGlyph;
using console::GlyphOf;
using console::ToUtf8;

TEST(Cp437, GlyphsOfCodesThatAreEasyToConfuse) {
  struct Case {
    int code;
    char32_t glyph;
  };
  const std::vector<Case> cases = {
      {0, U' '},   {1, U'☺'},   {7, U'•'},   {8, U'◘'},   {13, U'♪'},  {27, U'←'},     {32, U' '},
      {65, U'A'},  {126, U'~'}, {127, U'⌂'}, {128, U'Ç'}, {155, U'¢'}, {158, U'₧'},    {176, U'░'},
      {179, U'│'}, {186, U'║'}, {187, U'╗'}, {188, U'╝'}, {196, U'─'}, {200, U'╚'},    {201, U'╔'},
      {205, U'═'}, {219, U'█'}, {224, U'α'}, {225, U'ß'}, {227, U'π'}, {230, U'\xB5'}, {234, U'Ω'},
      {237, U'φ'}, {238, U'ε'}, {249, U'∙'}, {250, U'·'}, {254, U'■'}, {255, U' '},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(GlyphOf(static_cast<std::uint8_t>(c.code)), c.glyph);
  }
  // The look-alikes must be the exact code points: micro sign, not Greek mu; the bullet
  // operator and the middle dot; the sharp s, not Greek beta.
  EXPECT_EQ(GlyphOf(230), char32_t{0x00B5});
  EXPECT_EQ(GlyphOf(249), char32_t{0x2219});
  EXPECT_EQ(GlyphOf(250), char32_t{0x00B7});
  EXPECT_EQ(GlyphOf(225), char32_t{0x00DF});
  EXPECT_EQ(GlyphOf(234), char32_t{0x03A9});
}

// A typed character finds its way back to its code, so the table also has no glyph twice.
TEST(Cp437, EveryGlyphLeadsBackToItsCode) {
  for (int code = 1; code <= 254; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(CodeOfGlyph(GlyphOf(static_cast<std::uint8_t>(code))), code);
  }
  // The three blanks: the space is the one a blank maps back to.
  EXPECT_EQ(CodeOfGlyph(GlyphOf(0)), 32);
  EXPECT_EQ(CodeOfGlyph(GlyphOf(255)), 32);
}

TEST(Cp437, CodeOfOtherSpellingsAndOfCharactersWithoutACode) {
  struct Case {
    char32_t character;
    int code;
  };
  const std::vector<Case> cases = {
      {0x00A0, 255},  // no-break space
      {0x03B2, 225},  // β
      {0x03BC, 230},  // μ
      {0x2126, 234},  // Ω ohm sign
      {0x2211, 228},  // ∑
      {0x20AC, -1},   // €
      {0x00C0, -1},   // À
      {0x0000, -1},  {0x000D, -1}, {0x007F, -1}, {0xFFFD, -1}, {0x1F600, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.character));
    EXPECT_EQ(CodeOfGlyph(c.character), c.code);
  }
}

TEST(Cp437, StandInsArePrintableAsciiAndReadAsTheGlyph) {
  for (int code = 0; code <= 255; ++code) {
    SCOPED_TRACE(code);
    const char c = AsciiStandIn(static_cast<std::uint8_t>(code));
    EXPECT_GE(c, 32);
    EXPECT_LE(c, 126);
    if (code >= 32 && code <= 126) {
      EXPECT_EQ(c, static_cast<char>(code));
    }
  }
  struct Case {
    int code;
    char stand_in;
  };
  const std::vector<Case> cases = {
      {0, ' '},   {24, '^'},  {25, 'v'},  {26, '>'},  {27, '<'},  {128, 'C'}, {129, 'u'},
      {130, 'e'}, {164, 'n'}, {165, 'N'}, {179, '|'}, {186, '|'}, {191, '+'}, {196, '-'},
      {197, '+'}, {201, '+'}, {205, '='}, {206, '+'}, {217, '+'}, {218, '+'}, {219, '#'},
      {224, 'a'}, {225, 'B'}, {227, 'p'}, {228, 'S'}, {230, 'u'}, {241, '+'}, {248, 'o'},
      {250, '.'}, {253, '2'}, {255, ' '},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(AsciiStandIn(static_cast<std::uint8_t>(c.code)), c.stand_in);
  }
  // Every box-drawing code is a line or a corner.
  for (int code = 179; code <= 218; ++code) {
    SCOPED_TRACE(code);
    EXPECT_NE(std::string("+-=|").find(AsciiStandIn(static_cast<std::uint8_t>(code))),
              std::string::npos);
  }
}

TEST(Cp437, TextToUtf8) {
  EXPECT_EQ(ToUtf8("\xC9\xCD\xBB"), "╔═╗");
  EXPECT_EQ(ToUtf8(std::string("\x01 Hi\x1b\xFF\x00\x82", 8)), "☺ Hi←  é");
  EXPECT_EQ(ToUtf8(""), "");
}

TEST(Cp437, Utf8EncodingAtEachLengthBoundary) {
  struct Case {
    char32_t character;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},    // a surrogate has no encoding
      {0x110000, "\xEF\xBF\xBD"},  // nor has a value past Unicode
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.character));
    std::string out = "x";
    AppendUtf8(out, c.character);
    EXPECT_EQ(out, "x" + c.bytes);
  }
}

}  // namespace
