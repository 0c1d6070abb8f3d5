// SPDX-License-Identifier: GPL-2.0-or-later
#include "conversions/conversion_entry.hpp"

#include <optional>

#include "boxes/boxes.hpp"
#include "console/line_input.hpp"
#include "console/numbers.hpp"
#include "console/screen.hpp"
#include "conversions/single_precision.hpp"

namespace conversions {

shell::Next ConversionEntry(console::Screen& screen, const CurrentLists& lists, float from,
                            float to, const ConversionWording& wording) {
  // Compared before any rounding: typed currency numbers 2.7 and 3 name one entry but differ.
  if (from == to) {
    screen.Beep();
    screen.SetCursor(10, 10);
    screen.PrintText("Same unit.", true);
    boxes::PausePrompt(screen);
    return shell::Next::ConversionsMenu;
  }
  const int from_entry = console::RoundToInteger(from);
  const int to_entry = console::RoundToInteger(to);
  const console::Text& from_name = lists.Name(from_entry);
  const console::Text& to_name = lists.Name(to_entry);

  screen.TabTo(10);
  screen.PrintText(wording.title_lead_in);
  screen.PrintText(from_name);
  screen.PrintText(wording.title_separator);
  screen.PrintText(to_name, true);

  screen.SetCursor(10, 10);
  screen.PrintText("How many ");
  screen.PrintText(from_name);
  const float amount = console::InputNumber(screen, wording.amount_prompt);

  const double to_factor = console::TextToNumber(lists.Factor(to_entry));
  const double from_factor = console::TextToNumber(lists.Factor(from_entry));
  // Only a hand-made currency file can hold a value of 0.
  const std::optional<float> result =
      from_factor == 0 ? std::nullopt : ToSinglePrecision(to_factor * amount / from_factor);

  screen.SetCursor(12, 10);
  if (from_factor == 0) {
    screen.PrintText("Division by zero");
  } else if (result) {
    console::PrintWithTemplate(screen, console::OutputTemplate(wording.result_template), {*result});
  } else {
    // A result beyond single precision is reported in its place and the program goes on.
    screen.PrintText("Overflow");
  }
  screen.PrintText("  ");
  screen.PrintText(to_name, true);
  boxes::PausePrompt(screen);
  return shell::Next::ConversionsMenu;
}

}  // namespace conversions
