// SPDX-License-Identifier: GPL-2.0-or-later
// The Linux console's fallback for characters its font lacks, against the Unicode maps of
// Debian's console fonts as their PSF files hold them (console-data's default8x16,
// console-setup's Lat15-Fixed16 and Uni2-Fixed16) and the kernel's own font: every character the
// program draws comes out as one the font has.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "console/screen.hpp"
#include "support/fakes.hpp"
#include "support/program_run.hpp"
#include "terminal/console_font.hpp"

namespace {

using terminal::FontCharacters;
using terminal::ShownInFont;

std::string Gunzipped(const std::string& path) {
  std::string bytes;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char buffer[65536];
  for (int n; (n = gzread(file, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  gzclose(file);
  return bytes;
}

std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
  }
  return value;
}

// Decodes one UTF-8 character at bytes[at], moving at past it.
char32_t NextUtf8(const std::string& bytes, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(bytes[at++]);
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t character = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 0; i < extra && at < bytes.size(); ++i) {
    character = character << 6 | (static_cast<unsigned char>(bytes[at++]) & 0x3F);
  }
  return character;
}

// The characters a PSF font's Unicode table maps to a glyph of their own (sequences of several
// characters left out: they are combinations the program never draws).
FontCharacters CharactersOfFont(const std::string& path) {
  const std::string font = Gunzipped(path);
  FontCharacters characters;
  if (font.size() > 4 && font[0] == '\x36' && font[1] == '\x04') {
    // PSF 1: mode, glyph size; the table has 16-bit entries, 0xFFFE starts a sequence and 0xFFFF
    // ends a glyph's.
    const auto mode = static_cast<unsigned char>(font[2]);
    const std::size_t glyphs = (mode & 1) != 0 ? 512 : 256;
    if ((mode & 6) == 0) return characters;
    std::size_t at = 4 + glyphs * static_cast<unsigned char>(font[3]);
    for (std::size_t glyph = 0; glyph < glyphs; ++glyph) {
      bool sequence = false;
      for (std::uint32_t entry; (entry = Little(font, at, 2)) != 0xFFFF;) {
        at += 2;
        if (entry == 0xFFFE) sequence = true;
        if (!sequence) characters.insert(entry);
      }
      at += 2;
    }
  } else if (font.size() > 32 && Little(font, 0, 4) == 0x864AB572) {
    // PSF 2: the table has UTF-8 strings, 0xFE starts a sequence and 0xFF ends a glyph's.
    if ((Little(font, 12, 4) & 1) == 0) return characters;
    const std::size_t glyphs = Little(font, 16, 4);
    std::size_t at = Little(font, 8, 4) + glyphs * Little(font, 20, 4);
    for (std::size_t glyph = 0; glyph < glyphs && at < font.size(); ++glyph) {
      bool sequence = false;
      while (at < font.size() && font[at] != '\xFF') {
        if (font[at] == '\xFE') {
          sequence = true;
          ++at;
          continue;
        }
        const char32_t character = NextUtf8(font, at);
        if (!sequence) characters.insert(character);
      }
      ++at;
    }
  }
  return characters;
}

// Every character the program draws: the 256 codes' glyphs and the letters the Greek page draws.
std::vector<char32_t> DrawnCharacters() {
  std::vector<char32_t> drawn;
  for (int code = 1; code < 255; ++code) {
    drawn.push_back(console::GlyphOf(static_cast<std::uint8_t>(code)));
  }
  testing_support::ScriptedKeys keys{"a"};
  for (const console::Frame& frame : testing_support::FramesOfRun(keys)) {
    for (const char32_t letter : frame.depicted) {
      if (letter != 0 && console::CodeOfGlyph(letter) < 0) drawn.push_back(letter);
    }
  }
  return drawn;
}

std::string Utf8(char32_t character) {
  std::string text;
  console::AppendUtf8(text, character);
  return text;
}

TEST(ConsoleFont, EveryCharacterDrawnIsOneTheFontHas) {
  const std::map<std::string, FontCharacters> fonts = {
      {"the kernel's font", terminal::KernelFontCharacters()},
      {"default8x16", CharactersOfFont("/usr/share/consolefonts/default8x16.psf.gz")},
      {"Lat15-Fixed16", CharactersOfFont("/usr/share/consolefonts/Lat15-Fixed16.psf.gz")},
      {"Uni2-Fixed16", CharactersOfFont("/usr/share/consolefonts/Uni2-Fixed16.psf.gz")},
  };
  const std::vector<char32_t> drawn = DrawnCharacters();
  ASSERT_GT(drawn.size(), 254u) << "the Greek page draws letters outside code page 437";
  for (const auto& [name, font] : fonts) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(font.contains(U'A') && font.contains(U'~'))
        << "the font's table could not be read (console-data, console-setup-linux installed?)";
    for (const char32_t character : drawn) {
      const char32_t shown = ShownInFont(character, font);
      EXPECT_TRUE(font.contains(shown)) << Utf8(character) << " as " << Utf8(shown);
      if (font.contains(character)) {
        EXPECT_EQ(shown, character) << Utf8(character);
      }
    }
  }

  // Look-alikes where the font has them, the ASCII stand-ins where it has none.
  struct Case {
    std::string font;
    char32_t character;
    char32_t shown;
  };
  const Case cases[] = {
      {"the kernel's font", U'Δ', U'D'}, {"the kernel's font", U'η', U'n'},
      {"the kernel's font", U'Θ', U'Θ'}, {"default8x16", U'κ', U'k'},
      {"Lat15-Fixed16", U'∙', U'·'},     {"Lat15-Fixed16", U'▓', U'▒'},
      {"Lat15-Fixed16", U'⌐', U'¬'},     {"Lat15-Fixed16", U'▀', U'¯'},
      {"Lat15-Fixed16", U'δ', U'ð'},     {"Lat15-Fixed16", U'Φ', U'Ø'},
      {"Lat15-Fixed16", U'Θ', U'O'},     {"Lat15-Fixed16", U'☼', U'¤'},
      {"Lat15-Fixed16", U'Ψ', U'Y'},     {"Uni2-Fixed16", U'Δ', U'Δ'},
      {"Uni2-Fixed16", U'▄', U'_'},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(Utf8(ShownInFont(test.character, fonts.at(test.font))), Utf8(test.shown))
        << Utf8(test.character) << " in " << test.font;
  }
}

}  // namespace
