// SPDX-License-Identifier: GPL-2.0-or-later
// Which currency each record of the shipped CURRENCY.DAT stands for: its ISO 4217 code. The rates
// updater finds a record's rate by it; tools/make_currency_dat.py reads the table from
// currency_codes.cpp to write the shipped file.
#pragma once

#include <span>
#include <string_view>

namespace currency_file {

struct CurrencyCode {
  std::string_view currency;  // the name text's part before the underscore: Dollar
  std::string_view country;   // its part after it: Canada
  std::string_view code;      // ISO 4217, upper case: CAD
};

// The 162 records of the shipped file, in its order.
std::span<const CurrencyCode> CurrencyCodeTable();

// The code of a record by its whole name text ("Dollar_Canada": "CAD"); empty for a name the
// table does not hold.
std::string_view CodeOfName(std::string_view name);

}  // namespace currency_file
