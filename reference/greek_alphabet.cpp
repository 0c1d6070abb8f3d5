// SPDX-License-Identifier: GPL-2.0-or-later
#include "reference/greek_alphabet.hpp"

#include <string>
#include <string_view>

#include "boxes/boxes.hpp"
#include "console/screen.hpp"
#include "console/text.hpp"
#include "reference/reference.hpp"

namespace reference {

// The codes are these exactly, also where code page 437 has another glyph: theta shows Φ (232),
// not Θ; lower-case tau is drawn, not τ (231); pi, phi and chi show the same character twice.
// clang-format off
const std::array<GreekLetter, 24> GreekLetterTable = {{
    {65,  224, "alpha"},
    {66,  225, "beta"},
    {226, 32,  "gamma"},
    {32,  235, "delta"},
    {69,  238, "epsilon"},
    {90,  32,  "zeta"},
    {72,  32,  "eta"},
    {232, 232, "theta"},
    {73,  173, "iota"},
    {75,  107, "kappa"},
    {32,  32,  "lambda"},
    {77,  230, "mu"},
    {78,  118, "nu"},
    {32,  32,  "xi"},
    {79,  111, "omicron"},
    {227, 227, "pi"},
    {80,  112, "rho"},
    {228, 229, "sigma"},
    {84,  32,  "tau"},
    {89,  117, "upsilon"},
    {237, 237, "phi"},
    {88,  88,  "chi"},
    {32,  32,  "psi"},
    {234, 119, "omega"},
}};

const std::array<StrokeGlyph, 12> StrokeGlyphTable = {{
    {"BM23,18U1R2F2D1U1E2",             0,  0,  0,  0,  0, 3,  4,  U'γ'},
    {"BM1,28E2R1E2D4L5",                0,  0,  0,  0,  0, 4,  1,  U'Δ'},
    {"BM27,39D1R1F1H1L2G2D1F2D1L2",     0,  0,  0,  0,  0, 6,  4,  U'ζ'},
    {"BM25,50R1D2U1E2R2D4",             0,  0,  0,  0,  0, 7,  4,  U'η'},
    // Clears two pixels of the k in this cell, which then stands for kappa. Colour 0 stays
    // current until the C1 of the next string.
    {"",                                25, 72, 25, 73, 0, 10, 4,  U'κ'},
    {"C1BM1,85E5D5",                    0,  0,  0,  0,  0, 11, 1,  U'Λ'},
    {"BM25,84U1E2H1F4",                 0,  0,  0,  0,  0, 11, 4,  U'λ'},
    {"BM312,9R6BM313,11R4BM312,13R6",   0,  0,  0,  0,  0, 2,  40, U'Ξ'},
    {"BM340,8D1F1H1G2D1R3L3F2R1L1D1",   0,  0,  0,  0,  0, 2,  43, U'ξ'},
    {"BM338,50R5L2D2",                  0,  0,  0,  0,  0, 7,  43, U'τ'},
    {"BM312,80D2F1R4E1U2BL3D5",         0,  0,  0,  0,  0, 11, 40, U'Ψ'},
    {"BM335,82D1F1R4E1U1BL3U1D5",       0,  0,  0,  0,  0, 11, 43, U'ψ'},
}};
// clang-format on

namespace {

// What each letter stands for in electrical work, one text a line. A text longer than a row
// carries the blanks that fill its first row and indent the rest under the meanings; each is
// written here as its two screen rows.
constexpr std::string_view kMeaningPage1[] = {
    "Lower case alpha   - angles, coefficients, attenuation constant, transistor",
    "",
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): a text of two screen rows, as above
    "Lower case beta    - angles, coefficients, phase constant, transistor current   "
    "                     amplification factor",
    "Lower case gamma   - angles, electrical conductivity, propagation constant",
    "",
    "Upper case gamma   - complex propagation constant",
    "",
    "Upper case delta   - increment or decrement, determinant, permittivity",
    "",
    "Lower case epsilon - dielectric constant, permittivity, electric intensity, base"
    "                     of natural logarithms",
    "Lower case zeta    - coordinates, coefficients",
    "",
    "Lower case eta     - intrinsic impedance, efficiency, surface charge density    "
    "                     hysteresis",
    "Lower case theta   - angular phase displacement, time constant, reluctance,     "
    "                     angles",
};
constexpr std::string_view kMeaningPage2[] = {
    "Lower case iota    - unit vector",
    "",
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): a text of two screen rows, as above
    "Lower case kappa   - susceptibility, coeeficient of coupling, Boltzmann's       "
    "                     constant",
    "Lower case lambda  - wavelength, attenuation constant",
    "",
    "Upper case lambda  - permeance, total inductance",
    "",
    "Lower case mu      - permeability, amplification factor, `micro'",
    "",
    "Lower case nu      - reluctivity, frequency",
    "",
    "Lower case xi      - coordinates",
    "",
    "Lower case pi      - 3.141592654......",
    "",
    "Lower case rho     - resistivity, volume charge density, coordinates, reflection"
    "                     coefficient",
};
constexpr std::string_view kMeaningPage3[] = {
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): a text of two screen rows, as above
    "Lower case sigma   - surface charge density, complex propagation constant,      "
    "                     electrical conductivity, leakage coefficient, deviation",
    "Upper case sigma   - summation",
    "",
    "Lower case tau     - time constant, volume resistivity, time-phase displacement,"
    "                     transmission factor, density",
    "Lower case phi     - magnetic flux, angles, phase deviation",
    "",
    "Upper case phi     - scalar potential",
    "",
    "Lower case chi     - electric susceptibility, angles, modulation index",
    "",
    "Lower case psi     - dielectric flux, phase difference, coordinates, angles",
    "",
    "Lower case omega   - angular velocity",
    "",
    "Upper case omega   - ohms, solid angle",
};

void PrintPage(console::Screen& screen, const auto& lines) {
  for (std::string_view line : lines) screen.PrintText(line, true);
}

void TitledPause(console::Screen& screen, int left) {
  boxes::TitledPause(screen, 18, left, 20, " The Greek Alphabet", left + 1);
}

}  // namespace

shell::Next ShowGreekAlphabet(console::Screen& screen) {
  screen.SelectGraphicsPage();
  for (std::size_t i = 0; i < GreekLetterTable.size(); ++i) {
    const GreekLetter& letter = GreekLetterTable[i];
    const int row = static_cast<int>(i % 12) + 1;
    screen.SetCursor(row, i < 12 ? 1 : 40);
    screen.PrintText(console::CharacterOf(letter.upper));
    screen.PrintText("  ");
    screen.PrintText(console::CharacterOf(letter.lower));
    screen.PrintText("  -- ");
    screen.PrintText(letter.name);
  }
  for (const StrokeGlyph& glyph : StrokeGlyphTable) {
    if (glyph.strokes.empty()) {
      screen.DrawLine(glyph.x1, glyph.y1, glyph.x2, glyph.y2, glyph.colour);
    } else {
      screen.DrawStrokes(glyph.strokes);
    }
    screen.DepictLetter(glyph.row, glyph.column, glyph.letter);
  }
  TitledPause(screen, 30);

  screen.SelectTextScreen();
  screen.ClearScreen();
  PrintPage(screen, kMeaningPage1);
  TitledPause(screen, 30);

  screen.ClearScreen();
  PrintPage(screen, kMeaningPage2);
  // Three columns further right, clear of the word that ends the page on row 18.
  TitledPause(screen, 33);

  screen.ClearScreen();
  PrintPage(screen, kMeaningPage3);
  TitledPause(screen, 30);
  return shell::Next::MainMenu;
}

}  // namespace reference
