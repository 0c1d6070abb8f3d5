// SPDX-License-Identifier: GPL-2.0-or-later
#include "conversions/temperature_menu.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "boxes/boxes.hpp"
#include "console/fatal.hpp"
#include "console/line_input.hpp"
#include "console/numbers.hpp"
#include "console/screen.hpp"
#include "console/text.hpp"
#include "conversions/single_precision.hpp"

namespace conversions {
namespace {

using shell::Next;

// The PC's single-precision constants. The derived ones are stored as these digits:
// -17.77778, 255.3722 or -459.67 would each read as a neighbouring single-precision number.
constexpr float kNineFifths = 1.8f;
constexpr float kFreezingF = 32.0f;
constexpr float kZeroCelsiusK = 273.15f;
constexpr float kFiveNinths = 0.5555556f;
constexpr float kCelsiusOfZeroF = -17.777779f;  // -32 x 0.5555556
constexpr float kKelvinOfZeroF = 255.37222f;    // 273.15 - 17.777779
constexpr float kCelsiusOfZeroK = -273.15f;
constexpr float kFahrenheitOfZeroK = -459.66998f;  // -273.15 x 1.8 + 32

// The texts of one conversion; heads names the two result columns in the order TemperatureResults
// returns them.
struct TemperatureConversion {
  std::string_view title;
  std::string_view prompt;
  std::string_view echo;
  std::string_view heads;
};

// Row order follows the menu keys and the switch in TemperatureResults, key 1 being row 0, so the
// three must change together.
constexpr std::array<TemperatureConversion, 3> kConversionTable{{
    {"From Degrees C to Degrees F & Degrees K", "Enter Degrees C ", " Degrees C equals",
     "Degrees F       Degrees K"},
    {"From Degrees F to Degrees C & Degrees K", "Enter Degrees F ", " Degrees F equals",
     "Degrees C       Degrees K"},
    {"From Degrees K to Degrees C & Degrees F", "Enter Degrees K ", " Degrees K equals",
     "Degrees C       Degrees F"},
}};

// The key must be '1' to '3': it indexes the table unchecked, and '4' would land past its end.
void Convert(console::Screen& screen, char key) {
  const TemperatureConversion& conversion = kConversionTable[static_cast<std::size_t>(key - '1')];
  screen.ClearScreen();
  screen.PrintText(conversion.title, true);
  screen.SetCursor(10, 12);
  const float value = console::InputNumber(screen, conversion.prompt);
  // The echo is written over the prompt line; the rest of the row keeps what it held.
  screen.SetCursor(10, 12);
  console::PrintNumber(screen, value);
  screen.PrintText(conversion.echo, true);
  screen.SetCursor(12, 10);
  screen.PrintText(conversion.heads, true);
  screen.TabTo(10);
  screen.PrintText("---------       ---------", true);
  screen.TabTo(10);
  // Each field has six places before the point. A longer result still prints, but wider: 1234567.5
  // shows as %1234567.50 and pushes what follows to the right.
  if (const auto results = TemperatureResults(key, value)) {
    console::PrintWithTemplate(screen, console::OutputTemplate("######.##      ######.##"),
                               {results->first, results->second}, true);
  } else {
    // A result beyond single precision is reported in its place and the program goes on.
    screen.PrintText("Overflow", true);
  }
  shell::PausePrompt(screen);
}

}  // namespace

// Each result is the value, scaled where the degrees differ in size, plus one offset. For key '2'
// and 212, the product is about 117.78; the two offsets turn it into 100.00 C and 373.15 K.
std::optional<std::pair<float, float>> TemperatureResults(char key, float value) {
  // The double operand makes every product and sum below a double one, so a result is rounded to
  // single precision once, and one too large for it is still finite when ToSinglePrecision tests
  // it.
  const double v = value;
  std::optional<float> first;
  std::optional<float> second;
  switch (key) {
    case '1':
      first = ToSinglePrecision(kNineFifths * v + kFreezingF);
      second = ToSinglePrecision(v + kZeroCelsiusK);
      break;
    case '2':
      first = ToSinglePrecision(v * kFiveNinths + kCelsiusOfZeroF);
      second = ToSinglePrecision(v * kFiveNinths + kKelvinOfZeroF);
      break;
    default:
      first = ToSinglePrecision(v + kCelsiusOfZeroK);
      second = ToSinglePrecision(v * kNineFifths + kFahrenheitOfZeroK);
      break;
  }
  // One result out of range drops both: 3E38 degrees C fits as kelvins, but its Fahrenheit value
  // of about 5.4E38 does not.
  if (!first || !second) return std::nullopt;
  return std::make_pair(*first, *second);
}

Next TemperatureMenu(console::Screen& screen) {
  screen.ClearScreen();
  screen.PrintText("Temperature conversions", true);
  screen.SetCursor(5, 1);
  screen.PrintText(" 1} Degrees C", true);
  screen.PrintText(" 2} Degrees F", true);
  screen.PrintText(" 3} Degrees K", true);
  screen.PrintText(" 4} Conversions Menu", true);
  screen.EndLine();
  screen.PrintText("Your selection");
  console::KeyText key = screen.WaitKey();
  // Texts are compared, so an extended key, whose first code is 0, falls below "1" and beeps. What
  // passes is "4" or begins with 1, 2 or 3, which is what Convert needs from key[0].
  while (!console::TextInRange(key, "1", "4")) {
    screen.Beep();
    key = screen.WaitKey();
  }
  if (key == "4") return Next::ConversionsMenu;
  Convert(screen, key[0]);
  return Next::TemperatureMenu;
}

}  // namespace conversions
