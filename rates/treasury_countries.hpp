// SPDX-License-Identifier: GPL-2.0-or-later
// How the Treasury's Reporting Rates of Exchange name the currencies: by country, and by the
// currency's own name where a country has two. Its feed carries no ISO 4217 codes.
#pragma once

#include <span>
#include <string_view>

namespace rates {

struct TreasuryCountry {
  std::string_view country;   // as the feed spells it, compared without regard to case
  std::string_view currency;  // empty: any currency of that country
  std::string_view code;      // ISO 4217
};

std::span<const TreasuryCountry> TreasuryCountryTable();

// The code of one of the feed's rows; empty for a row of a currency the table does not hold
// (those that are the US dollar under another name among them).
std::string_view CodeOfTreasuryRow(std::string_view country, std::string_view currency);

}  // namespace rates
