// SPDX-License-Identifier: GPL-2.0-or-later
// What a feed changes in CURRENCY.DAT, checked against the values the file holds, and what the
// user is told about it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "currency_file/currency_table.hpp"
#include "rates/feed.hpp"

namespace rates {

// A rate more than this many times the file's value, or less than its inverse, is refused as out
// of all proportion unless forced: a fault of the feed or of the file, more likely than a move of
// the currency.
inline constexpr double kMostFactor = 10;
// The longest text the PC's program could hold, and so the longest value a record may take,
// forced or not.
inline constexpr std::size_t kLongestValueText = 255;

struct Change {
  int number = 0;
  std::string name;
  std::string code;
  std::string old_text;
  std::string new_text;
  double old_value = 0;
  double new_value = 0;
};

struct Plan {
  std::vector<Change> changes;    // the values the feed changes
  int same = 0;                   // records that hold the feed's value already
  std::vector<std::string> kept;  // records the feed has no rate for, by name
};

// The changes of the feed's rates to the table; a rate out of proportion is refused unless forced.
Plan PlanUpdate(const currency_file::CurrencyTable& table, const Feed& feed, bool force);

// Makes the changes in the file's records as they stand under the save's lock. A record whose
// value is no longer the one the plan was made from was saved meanwhile by another program: that
// value stays, and its name is returned.
std::vector<std::string> ApplyPlan(const Plan& plan, currency_file::CurrencyTable& current);

// The report: the rates' date and source, how many values changed (or would, in a dry run), the
// records kept and the largest changes.
std::string Summary(const Feed& feed, const Plan& plan, const std::filesystem::path& file,
                    const std::vector<std::string>& saved_meanwhile, bool dry_run);

// A text from the file or the command line as it may be shown on a terminal.
std::string Printable(std::string_view text);

}  // namespace rates
