// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in unit catalogues: for each category its units in display order, each with the text
// of how many of it make one reference unit of the category (factor text "1").
#pragma once

#include <span>
#include <string_view>

#include "conversions/current_lists.hpp"

namespace conversions {

struct UnitEntry {
  std::string_view name;    // code page 437
  std::string_view factor;  // read by TextToNumber only when a result is computed
};

struct UnitCatalogue {
  std::string_view category;
  std::span<const UnitEntry> entries;
  int Count() const { return static_cast<int>(entries.size()); }
};

extern const UnitCatalogue kDistanceCatalogue;
extern const UnitCatalogue kAreaCatalogue;
extern const UnitCatalogue kVolumeCatalogue;
extern const UnitCatalogue kWeightCatalogue;
extern const UnitCatalogue kPowerCatalogue;
extern const UnitCatalogue kPressureCatalogue;
extern const UnitCatalogue kTimeCatalogue;

// Fills entries 1 to count of both lists from the catalogue, in its order; returns count.
int LoadCatalogue(CurrentLists& lists, const UnitCatalogue& catalogue);

}  // namespace conversions
