// SPDX-License-Identifier: GPL-2.0-or-later
// The two feeds the rates come from, read into values per US dollar by ISO 4217 code: the US
// Treasury's Reporting Rates of Exchange (Fiscal Data's JSON, per dollar already) and the
// European Central Bank's euro reference rates (eurofxref XML, per euro, turned into per-dollar
// values through the dollar's rate). A feed that is not one of them, or is broken, is refused.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace rates {

struct Rate {
  std::string text;  // the value text as it goes into CURRENCY.DAT
  double value = 0;  // the same as a number, for the checks and the summary
};

struct Feed {
  std::string source;                                   // who published it, for the summary
  std::string date;                                     // the rates' date, YYYY-MM-DD
  std::map<std::string, Rate, std::less<>> per_dollar;  // by ISO code; USD is 1
};

// Which format the bytes are in, told by their first character: the Treasury's JSON or the ECB's
// XML.
Feed ReadFeed(std::string_view bytes);
Feed ReadTreasuryFeed(std::string_view json);
Feed ReadEcbFeed(std::string_view xml);

// A computed rate as a value text: 6 significant digits, a plain decimal without trailing zeros.
std::string ValueText(double value);

}  // namespace rates
