// SPDX-License-Identifier: GPL-2.0-or-later
// Results computed in double precision and stored in single precision.
#pragma once

#include <cmath>
#include <optional>

#include "console/numbers.hpp"

namespace conversions {

// The value rounded to single precision, or nothing when it rounds beyond the single-precision
// range (magnitudes from FLT_MAX plus half its last unit up, and NaN).
inline std::optional<float> ToSinglePrecision(double value) {
  if (!(std::fabs(value) < console::kSingleOverflow)) return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace conversions
