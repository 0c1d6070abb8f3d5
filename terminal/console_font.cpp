// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/console_font.hpp"

#include <cstdint>
#include <string_view>

#include "console/cp437.hpp"
#include "terminal/layout.hpp"

namespace terminal {
namespace {

// Characters that look like one the program draws, nearest first, as console fonts have them
// (the Latin and Cyrillic sets of console-setup's fonts among them).
struct LookAlikes {
  char32_t character;
  std::u32string_view look_alikes;
};
constexpr LookAlikes kLookAlikes[] = {
    // Pictures of the control codes and shapes.
    {U'☼', U"¤"},
    {U'►', U"▶▸"},
    {U'◄', U"◀◂"},
    {U'▬', U"■"},
    {U'∟', U"└"},
    {U'↕', U"↨"},
    {U'○', U"◦"},
    {U'⌐', U"¬"},
    {U'▓', U"▒█"},
    {U'▄', U"▁"},
    {U'▌', U"▎▍▏"},
    {U'▐', U"▕"},
    {U'▀', U"▔¯"},
    {U'∙', U"·•"},
    {U'√', U"✓"},
    // Greek letters of code page 437, by the same letter elsewhere (the ohm sign, the Cyrillic
    // letters that are the Greek ones' look-alikes) or the Latin letter that looks like them.
    {U'Γ', U"Г"},
    {U'Σ', U"∑Ʃ"},
    {U'τ', U"т"},
    {U'Φ', U"ФØ"},
    {U'Θ', U"ϴӨƟ"},
    {U'Ω', U"Ω"},
    {U'δ', U"ð"},
    {U'φ', U"фø∅"},
    {U'ε', U"є∈ɛ"},
    {U'α', U"ɑ"},
    // The graphics page's letters outside code page 437.
    {U'Δ', U"∆"},
    {U'Λ', U"Ʌ"},
    {U'Ψ', U"Ѱ"},
    {U'γ', U"ɣ"},
    {U'η', U"ŋ"},
    {U'κ', U"кĸ"},
};

}  // namespace

FontCharacters KernelFontCharacters() {
  FontCharacters characters;
  for (int code = 0; code < 256; ++code) {
    characters.insert(console::GlyphOf(static_cast<std::uint8_t>(code)));
  }
  return characters;
}

char32_t ShownInFont(char32_t character, const FontCharacters& font) {
  if (font.contains(character)) return character;
  for (const LookAlikes& entry : kLookAlikes) {
    if (entry.character != character) continue;
    for (const char32_t look_alike : entry.look_alikes) {
      if (font.contains(look_alike)) return look_alike;
    }
  }
  // Every console font has ASCII.
  const int code = console::CodeOfGlyph(character);
  if (code >= 0)
    return static_cast<unsigned char>(console::AsciiStandIn(static_cast<std::uint8_t>(code)));
  return static_cast<unsigned char>(DrawnLetterStandIn(character));
}

}  // namespace terminal
