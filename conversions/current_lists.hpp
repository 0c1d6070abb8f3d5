// SPDX-License-Identifier: GPL-2.0-or-later
// The current lists: the names and factor texts that a conversion picks from, filled by a unit
// catalogue or by the currency table. Entries are numbered from 1.
#pragma once

#include <array>
#include <string_view>

#include "console/text.hpp"

namespace conversions {

// One entry for each of the 162 currencies, the longest list that fills them.
inline constexpr int kListRoom = 162;

class CurrentLists {
 public:
  // Entry numbers outside 1 to kListRoom are fatal ("Subscript out of range").
  const console::Text& Name(int entry) const;
  const console::Text& Factor(int entry) const;
  void Set(int entry, std::string_view name, std::string_view factor);

 private:
  std::array<console::Text, kListRoom> names_;
  std::array<console::Text, kListRoom> factors_;
};

// The one pair of lists of the program, shared by the unit and the currency conversions.
CurrentLists& SharedCurrentLists();

}  // namespace conversions
