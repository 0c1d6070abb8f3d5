// SPDX-License-Identifier: GPL-2.0-or-later
// The last screen of every conversion: the title row, the amount prompt, the result, the pause.
// The unit conversions and the currency conversion use it with their own wording.
#pragma once

#include <string_view>

#include "conversions/current_lists.hpp"
#include "shell/next.hpp"

namespace console {
class Screen;
}

namespace conversions {

struct ConversionWording {
  std::string_view title_lead_in;
  std::string_view title_separator;
  std::string_view amount_prompt;
  std::string_view result_template;
};

inline constexpr ConversionWording kUnitWording{"FROM ", " TO ", " ", "#,###,###,###,###.####"};
inline constexpr ConversionWording kCurrencyWording{"[FROM]...", "   [TO]...", "...",
                                                    "$#,###,###.####"};

// Converts an amount from the From entry to the To entry of the lists: amount x factor(To) /
// factor(From). The numbers are entry numbers as given (a typed currency number may have a
// fraction): equal numbers are the same unit, and each names the entry it rounds to. Expects a
// cleared screen with the normal colours; always leads back to the conversions menu.
shell::Next ConversionEntry(console::Screen& screen, const CurrentLists& lists, float from,
                            float to, const ConversionWording& wording);

}  // namespace conversions
