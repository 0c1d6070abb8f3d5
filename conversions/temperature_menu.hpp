// SPDX-License-Identifier: GPL-2.0-or-later
// The temperature menu: a value in degrees C, F or K converted into the two other scales.
#pragma once

#include <optional>
#include <utility>

#include "shell/next.hpp"

namespace conversions {

// The two results of the conversion of a menu key "1", "2" or "3", each computed in double
// precision from single-precision constants and stored in single precision; none when either is
// beyond single precision.
std::optional<std::pair<float, float>> TemperatureResults(char key, float value);

// Draws the menu and waits for a key from 1 to 4: 1 to 3 run one conversion and come back here,
// 4 leads to the conversions menu, every other key beeps.
shell::Next TemperatureMenu(console::Screen& screen);

}  // namespace conversions
