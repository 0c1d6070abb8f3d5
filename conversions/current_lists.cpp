// SPDX-License-Identifier: GPL-2.0-or-later
#include "conversions/current_lists.hpp"

#include <cstddef>

#include "console/fatal.hpp"

namespace conversions {
namespace {

// Keeps names and factor texts in two parallel arrays behind entry numbers that start at 1. Reads
// and writes pass the same check, which turns entry 1 into index 0 and entry 162 into index 161.
std::size_t IndexOf(int entry) {
  if (entry < 1 || entry > kListRoom) {
    console::FatalError(console::message::SubscriptOutOfRange, "CurrentLists");
  }
  return static_cast<std::size_t>(entry - 1);
}

}  // namespace

const console::Text& CurrentLists::Name(int entry) const {
  return names_[IndexOf(entry)];
}

const console::Text& CurrentLists::Factor(int entry) const {
  return factors_[IndexOf(entry)];
}

void CurrentLists::Set(int entry, std::string_view name, std::string_view factor) {
  // Checked before either array changes, so a bad number cannot leave a name without its factor.
  const std::size_t index = IndexOf(entry);
  names_[index] = name;
  factors_[index] = factor;
}

CurrentLists& SharedCurrentLists() {
  static CurrentLists lists;
  return lists;
}

}  // namespace conversions
