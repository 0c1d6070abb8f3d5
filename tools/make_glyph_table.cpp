// SPDX-License-Identifier: GPL-2.0-or-later
// Build-time tool: writes the 8 x 8 or 8 x 16 glyphs of the 256 codes of code page 437 as a C++
// table, the cell size being the fonts'.
//
// By code: the glyphs are taken by position from a Linux console font laid out as a PC code page
// (PSF 1 or 2, gzip-compressed or not), glyph n for code n, for all 256 codes. Where that code
// page holds another character than code page 437, the code's glyph is taken from a further font
// at the position given, "CODE=POSITION" (so code page 865's fonts, which hold o-slash where code
// page 437 has the cent sign, take the cent sign from a code page 850 font).
//
// By character: each code's glyph is looked up by the code's Unicode character in console fonts
// through their Unicode tables, the first font that draws it taken. A character none of them has
// comes from GNU Unifont's .hex file: its 8 x 16 bitmap as it is, or fitted into the 8 x 8 cell.
//
// Usage: make_glyph_table --by-code OUTPUT.cpp CODE-PAGE-FONT [FONT:CODE=POSITION[,...]]...
//        make_glyph_table OUTPUT.cpp CONSOLE-FONT.psf[.gz]... UNIFONT.hex
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "console/cp437.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
// A glyph's pixel rows from the top: 8 or 16 of them.
using Rows = std::vector<std::uint8_t>;

struct Failure {
  std::string what;
};

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure{"cannot read " + path};
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes ReadMaybeCompressed(const std::string& path) {
  Bytes bytes = ReadFile(path);
  if (bytes.size() < 2 || bytes[0] != 0x1F || bytes[1] != 0x8B) return bytes;
  // Decompressed here by zlib: no shell and no gzip program to run.
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw Failure{"cannot read " + path};
  Bytes out;
  std::array<std::uint8_t, 65536> buffer{};
  int n = 0;
  while ((n = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  }
  const bool read_failed = n < 0;
  if (gzclose(file) != Z_OK || read_failed) throw Failure{"cannot decompress " + path};
  return out;
}

std::uint32_t Little32(const Bytes& bytes, std::size_t at) {
  if (at + 4 > bytes.size()) throw Failure{"font header cut short"};
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The glyphs of a console font by the Unicode characters its table lists for them. Sequences
// (a character with combining marks) are not single characters and are skipped.
struct ConsoleFont {
  std::vector<Rows> glyphs;
  std::map<char32_t, std::size_t> by_character;
  // The character that each glyph is listed for first: its own, the others being look-alikes.
  std::map<std::size_t, char32_t> first_character;
  std::size_t height = 0;
  bool has_table = false;
};

ConsoleFont ReadConsoleFont(const std::string& path) {
  const Bytes data = ReadMaybeCompressed(path);
  ConsoleFont font;
  std::size_t count = 0;
  std::size_t glyph_bytes = 0;
  std::size_t first = 0;
  std::size_t width = 0;
  std::size_t height = 0;
  bool psf2 = false;
  if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
    count = (data[2] & 0x01) != 0 ? 512 : 256;
    font.has_table = (data[2] & 0x06) != 0;
    height = data[3];
    width = 8;
    glyph_bytes = height;
    first = 4;
  } else if (data.size() >= 32 && Little32(data, 0) == 0x864AB572) {
    psf2 = true;
    first = Little32(data, 8);
    font.has_table = (Little32(data, 12) & 1) != 0;
    count = Little32(data, 16);
    glyph_bytes = Little32(data, 20);
    height = Little32(data, 24);
    width = Little32(data, 28);
  } else {
    throw Failure{path + " is not a PSF console font"};
  }
  if (width != 8 || (height != 8 && height != 16)) {
    throw Failure{path + " has neither 8 x 8 nor 8 x 16 cells"};
  }
  font.height = height;
  std::size_t at = first;
  if (at + count * glyph_bytes > data.size()) throw Failure{path + " is cut short"};
  for (std::size_t i = 0; i < count; ++i, at += glyph_bytes) {
    Rows rows(height);
    for (std::size_t r = 0; r < height; ++r) rows[r] = data[at + r];
    font.glyphs.push_back(rows);
  }
  std::size_t glyph = 0;
  bool in_sequence = false;
  while (font.has_table && glyph < count && at < data.size()) {
    char32_t character = 0;
    if (psf2) {
      const std::uint8_t lead = data[at];
      if (lead == 0xFF) {
        ++glyph;
        ++at;
        in_sequence = false;
        continue;
      }
      if (lead == 0xFE) {
        in_sequence = true;
        ++at;
        continue;
      }
      std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      if (at + length > data.size()) throw Failure{path + ": Unicode table cut short"};
      character = length == 1 ? lead : lead & (0x7F >> length);
      for (std::size_t k = 1; k < length; ++k) character = character << 6 | (data[at + k] & 0x3F);
      at += length;
    } else {
      if (at + 2 > data.size()) throw Failure{path + ": Unicode table cut short"};
      const auto value = static_cast<char32_t>(data[at] | data[at + 1] << 8);
      at += 2;
      if (value == 0xFFFF) {
        ++glyph;
        in_sequence = false;
        continue;
      }
      if (value == 0xFFFE) {
        in_sequence = true;
        continue;
      }
      character = value;
    }
    if (!in_sequence) {
      font.by_character.emplace(character, glyph);
      font.first_character.emplace(glyph, character);
    }
  }
  return font;
}

// The 8 x 16 bitmaps of a Unifont .hex file: "XXXX:" and 32 hex digits a line.
std::map<char32_t, std::array<std::uint8_t, 16>> ReadUnifont(const std::string& path,
                                                             const std::vector<char32_t>& wanted) {
  std::ifstream in(path);
  if (!in) throw Failure{"cannot read " + path};
  std::map<char32_t, std::array<std::uint8_t, 16>> found;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto character = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
    bool needed = false;
    for (char32_t w : wanted) needed = needed || w == character;
    if (!needed) continue;
    const std::string digits = line.substr(colon + 1);
    if (digits.size() != 32) {
      throw Failure{path + ": the glyph of " + line.substr(0, colon) + " is not 8 pixels wide"};
    }
    std::array<std::uint8_t, 16> rows{};
    for (std::size_t r = 0; r < 16; ++r) {
      rows[r] = static_cast<std::uint8_t>(std::stoul(digits.substr(r * 2, 2), nullptr, 16));
    }
    found[character] = rows;
  }
  return found;
}

// Fits an 8 x 16 bitmap into an 8 x 8 cell: its inked rows, at most seven of them (evenly
// sampled when there are more), centred in the cell's upper seven rows; the eighth row stays
// free as the space between text lines, as in the console font.
Rows FitIntoCell(const std::array<std::uint8_t, 16>& tall) {
  int top = 0;
  while (top < 16 && tall[static_cast<std::size_t>(top)] == 0) ++top;
  int bottom = 15;
  while (bottom >= top && tall[static_cast<std::size_t>(bottom)] == 0) --bottom;
  Rows rows(8);
  if (top > bottom) return rows;
  const int inked = bottom - top + 1;
  const int kept = std::min(inked, 7);
  const int offset = (7 - kept) / 2;
  for (int i = 0; i < kept; ++i) {
    const int source = top + i * inked / kept;
    rows[static_cast<std::size_t>(offset) + i] = tall[static_cast<std::size_t>(source)];
  }
  return rows;
}

std::string Hex(unsigned value, int digits) {
  std::ostringstream out;
  out.setf(std::ios::uppercase);
  out << std::hex;
  out.width(digits);
  out.fill('0');
  out << value;
  return out.str();
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The generated table: each code's pixel rows with a note on where they came from.
struct Table {
  std::size_t height = 0;
  std::string sources;
  std::array<Rows, 256> rows;
  std::array<std::string, 256> notes;
};

void WriteTable(const std::string& output, const Table& table) {
  const std::string type = table.height == 16 ? "TallGlyphRows" : "GlyphRows";
  std::ostringstream out;
  out << "// Generated at build time by make_glyph_table from " << table.sources
      << "; do not edit.\n"
         "#include \"console/glyphs.hpp\"\n\nnamespace console {\nnamespace {\n\n"
         "constexpr std::array<"
      << type << ", 256> kGlyphs = {{\n";
  for (int code = 0; code < 256; ++code) {
    const Rows& rows = table.rows[static_cast<std::size_t>(code)];
    out << "    {{";
    for (std::size_t r = 0; r < rows.size(); ++r) {
      out << (r == 0 ? "" : ", ") << "0x" << Hex(rows[r], 2);
    }
    out << "}},  // " << code << " U+"
        << Hex(static_cast<unsigned>(console::GlyphOf(static_cast<std::uint8_t>(code))), 4)
        << table.notes[static_cast<std::size_t>(code)] << "\n";
  }
  out << "}};\n\n}  // namespace\n\nconst " << type << "& Glyph8x" << table.height
      << "(std::uint8_t code) {\n  return kGlyphs[code];\n}\n\n}  // namespace console\n";

  std::ofstream file(output, std::ios::binary);
  file << out.str();
  if (!file) throw Failure{"cannot write " + output};
}

std::size_t Number(const std::string& text, std::size_t limit, const std::string& argument) {
  std::size_t value = 0;
  if (text.empty() || text.size() > 3) throw Failure{"bad code list in " + argument};
  for (char c : text) {
    if (c < '0' || c > '9') throw Failure{"bad code list in " + argument};
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  if (value >= limit) throw Failure{"code " + text + " out of range in " + argument};
  return value;
}

// A code page font gives every code its own position; each further "FONT:CODE=POSITION,..."
// replaces the codes it lists.
Table ByCode(const std::vector<std::string>& arguments) {
  Table table;
  for (std::size_t a = 0; a < arguments.size(); ++a) {
    const std::string& argument = arguments[a];
    const std::size_t colon = argument.rfind(':');
    if ((a == 0) != (colon == std::string::npos)) {
      throw Failure{a == 0 ? "the code page font takes no code list: " + argument
                           : "a further font needs its codes: " + argument};
    }
    const std::string path = a == 0 ? argument : argument.substr(0, colon);
    const ConsoleFont font = ReadConsoleFont(path);
    if (a == 0) {
      if (font.glyphs.size() < 256) throw Failure{path + " has fewer than 256 glyphs"};
      table.height = font.height;
      for (std::size_t code = 0; code < 256; ++code) table.rows[code] = font.glyphs[code];
      table.sources = BaseName(path);
      continue;
    }
    if (font.height != table.height) throw Failure{"the fonts differ in cell height"};
    table.sources.append(", ").append(BaseName(path));
    std::istringstream list(argument.substr(colon + 1));
    std::string pair;
    while (std::getline(list, pair, ',')) {
      const std::size_t equals = pair.find('=');
      if (equals == std::string::npos) throw Failure{"bad code list in " + argument};
      const std::size_t code = Number(pair.substr(0, equals), 256, argument);
      const std::size_t position = Number(pair.substr(equals + 1), font.glyphs.size(), argument);
      table.rows[code] = font.glyphs[position];
      table.notes[code] = ", from " + BaseName(path) + " at " + std::to_string(position);
    }
  }
  return table;
}

Table ByCharacter(const std::vector<std::string>& console_font_paths,
                  const std::string& unifont_path) {
  std::vector<ConsoleFont> fonts;
  for (const std::string& path : console_font_paths) {
    fonts.push_back(ReadConsoleFont(path));
    if (!fonts.back().has_table) throw Failure{path + " has no Unicode table"};
  }
  Table table;
  table.height = fonts.front().height;
  for (const ConsoleFont& font : fonts) {
    if (font.height != table.height) throw Failure{"the console fonts differ in cell height"};
  }
  std::array<char32_t, 256> characters{};
  for (int code = 0; code < 256; ++code) {
    characters[static_cast<std::size_t>(code)] = console::GlyphOf(static_cast<std::uint8_t>(code));
  }
  // A console font may draw a character with a look-alike's glyph (Uni2 draws the double box
  // lines with its single ones). Where code page 437 has both characters, the glyph stays with its
  // own character and the other is taken from the next font that draws it apart; a look-alike is
  // never taken.
  std::vector<std::map<std::size_t, std::set<char32_t>>> users(fonts.size());
  for (std::size_t f = 0; f < fonts.size(); ++f) {
    for (char32_t character : characters) {
      const auto it = fonts[f].by_character.find(character);
      if (it != fonts[f].by_character.end()) users[f][it->second].insert(character);
    }
  }
  const auto own_glyph = [&](std::size_t f, char32_t character) -> const Rows* {
    const ConsoleFont& font = fonts[f];
    const auto it = font.by_character.find(character);
    if (it == font.by_character.end()) return nullptr;
    if (users[f][it->second].size() > 1 && font.first_character.at(it->second) != character) {
      return nullptr;
    }
    return &font.glyphs[it->second];
  };
  const auto font_glyph = [&](char32_t character) -> std::pair<const Rows*, std::size_t> {
    for (std::size_t f = 0; f < fonts.size(); ++f) {
      if (const Rows* rows = own_glyph(f, character)) return {rows, f};
    }
    return {nullptr, 0};
  };
  std::vector<char32_t> lacking;
  for (char32_t character : characters) {
    if (font_glyph(character).first == nullptr) lacking.push_back(character);
  }
  const auto unifont = ReadUnifont(unifont_path, lacking);
  for (const std::string& path : console_font_paths) {
    table.sources.append(table.sources.empty() ? "" : ", ").append(BaseName(path));
  }
  table.sources.append(" and ").append(BaseName(unifont_path));
  for (std::size_t code = 0; code < 256; ++code) {
    const char32_t character = characters[code];
    if (const auto [own, f] = font_glyph(character); own != nullptr) {
      table.rows[code] = *own;
      if (f > 0) table.notes[code] = ", from " + BaseName(console_font_paths[f]);
    } else if (auto tall = unifont.find(character); tall != unifont.end()) {
      table.rows[code] = table.height == 16 ? Rows(tall->second.begin(), tall->second.end())
                                            : FitIntoCell(tall->second);
      table.notes[code] = ", from GNU Unifont";
    } else {
      throw Failure{"no font has U+" + Hex(static_cast<unsigned>(character), 4) + " for code " +
                    std::to_string(code)};
    }
  }
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const bool by_code = !arguments.empty() && arguments.front() == "--by-code";
  if (arguments.size() < 3) {
    std::cerr << "usage: make_glyph_table --by-code OUTPUT.cpp CODE-PAGE-FONT "
                 "[FONT:CODE=POSITION[,...]]...\n"
                 "       make_glyph_table OUTPUT.cpp CONSOLE-FONT.psf[.gz]... UNIFONT.hex\n";
    return 2;
  }
  try {
    if (by_code) {
      WriteTable(arguments[1], ByCode({arguments.begin() + 2, arguments.end()}));
    } else {
      WriteTable(arguments[0],
                 ByCharacter({arguments.begin() + 1, arguments.end() - 1}, arguments.back()));
    }
  } catch (const Failure& failure) {
    std::cerr << "make_glyph_table: " << failure.what << "\n";
    return 1;
  } catch (const std::exception& failure) {
    std::cerr << "make_glyph_table: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
