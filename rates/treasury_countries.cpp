// SPDX-License-Identifier: GPL-2.0-or-later
#include "rates/treasury_countries.hpp"

#include <array>
#include <cctype>

namespace rates {
namespace {

// One country a line, {"country", "currency", "CODE"}, as tools/make_currency_dat.py reads them.
// The euro comes once, as the euro zone's; the CFA francs and the East Caribbean dollar come
// under each country that uses them, with one rate. Cuba lists two currencies; the Treasury's
// countries that use the US dollar itself are left out.
constexpr std::array kCountries{
    TreasuryCountry{"Afghanistan", "", "AFN"},
    TreasuryCountry{"Albania", "", "ALL"},
    TreasuryCountry{"Algeria", "", "DZD"},
    TreasuryCountry{"Angola", "", "AOA"},
    TreasuryCountry{"Antigua & Barbuda", "", "XCD"},
    TreasuryCountry{"Argentina", "", "ARS"},
    TreasuryCountry{"Armenia", "", "AMD"},
    TreasuryCountry{"Aruba", "", "AWG"},
    TreasuryCountry{"Australia", "", "AUD"},
    TreasuryCountry{"Azerbaijan", "", "AZN"},
    TreasuryCountry{"Bahamas", "", "BSD"},
    TreasuryCountry{"Bahrain", "", "BHD"},
    TreasuryCountry{"Bangladesh", "", "BDT"},
    TreasuryCountry{"Barbados", "", "BBD"},
    TreasuryCountry{"Belarus", "", "BYN"},
    TreasuryCountry{"Belize", "", "BZD"},
    TreasuryCountry{"Benin", "", "XOF"},
    TreasuryCountry{"Bermuda", "", "BMD"},
    TreasuryCountry{"Bhutan", "", "BTN"},
    TreasuryCountry{"Bolivia", "", "BOB"},
    TreasuryCountry{"Bosnia", "", "BAM"},
    TreasuryCountry{"Botswana", "", "BWP"},
    TreasuryCountry{"Brazil", "", "BRL"},
    TreasuryCountry{"Brunei", "", "BND"},
    TreasuryCountry{"Burkina Faso", "", "XOF"},
    TreasuryCountry{"Burundi", "", "BIF"},
    TreasuryCountry{"Cambodia", "", "KHR"},
    TreasuryCountry{"Cameroon", "", "XAF"},
    TreasuryCountry{"Canada", "", "CAD"},
    TreasuryCountry{"Cape Verde", "", "CVE"},
    TreasuryCountry{"Cayman Islands", "", "KYD"},
    TreasuryCountry{"Central African Republic", "", "XAF"},
    TreasuryCountry{"Chad", "", "XAF"},
    TreasuryCountry{"Chile", "", "CLP"},
    TreasuryCountry{"China", "", "CNY"},
    TreasuryCountry{"Colombia", "", "COP"},
    TreasuryCountry{"Comoros", "", "KMF"},
    TreasuryCountry{"Congo", "", "XAF"},
    TreasuryCountry{"Costa Rica", "", "CRC"},
    TreasuryCountry{"Cote D'Ivoire", "", "XOF"},
    TreasuryCountry{"Cuba", "Peso", "CUP"},
    TreasuryCountry{"Curacao", "", "XCG"},
    TreasuryCountry{"Czech Republic", "", "CZK"},
    TreasuryCountry{"Democratic Republic Of Congo", "", "CDF"},
    TreasuryCountry{"Denmark", "", "DKK"},
    TreasuryCountry{"Djibouti", "", "DJF"},
    TreasuryCountry{"Dominican Republic", "", "DOP"},
    TreasuryCountry{"Egypt", "", "EGP"},
    TreasuryCountry{"Equatorial Guinea", "", "XAF"},
    TreasuryCountry{"Eritrea", "", "ERN"},
    TreasuryCountry{"Eswatini", "", "SZL"},
    TreasuryCountry{"Ethiopia", "", "ETB"},
    TreasuryCountry{"Euro Zone", "", "EUR"},
    TreasuryCountry{"Falkland Islands", "", "FKP"},
    TreasuryCountry{"Fiji", "", "FJD"},
    TreasuryCountry{"French Polynesia", "", "XPF"},
    TreasuryCountry{"Gabon", "", "XAF"},
    TreasuryCountry{"Gambia", "", "GMD"},
    TreasuryCountry{"Georgia", "", "GEL"},
    TreasuryCountry{"Ghana", "", "GHS"},
    TreasuryCountry{"Gibraltar", "", "GIP"},
    TreasuryCountry{"Grenada", "", "XCD"},
    TreasuryCountry{"Guatemala", "", "GTQ"},
    TreasuryCountry{"Guinea Bissau", "", "XOF"},
    TreasuryCountry{"Guinea", "", "GNF"},
    TreasuryCountry{"Guyana", "", "GYD"},
    TreasuryCountry{"Haiti", "", "HTG"},
    TreasuryCountry{"Honduras", "", "HNL"},
    TreasuryCountry{"Hong Kong", "", "HKD"},
    TreasuryCountry{"Hungary", "", "HUF"},
    TreasuryCountry{"Iceland", "", "ISK"},
    TreasuryCountry{"India", "", "INR"},
    TreasuryCountry{"Indonesia", "", "IDR"},
    TreasuryCountry{"Iran", "", "IRR"},
    TreasuryCountry{"Iraq", "", "IQD"},
    TreasuryCountry{"Israel", "", "ILS"},
    TreasuryCountry{"Jamaica", "", "JMD"},
    TreasuryCountry{"Japan", "", "JPY"},
    TreasuryCountry{"Jordan", "", "JOD"},
    TreasuryCountry{"Kazakhstan", "", "KZT"},
    TreasuryCountry{"Kenya", "", "KES"},
    TreasuryCountry{"Korea", "", "KRW"},
    TreasuryCountry{"Kuwait", "", "KWD"},
    TreasuryCountry{"Kyrgyzstan", "", "KGS"},
    TreasuryCountry{"Laos", "", "LAK"},
    TreasuryCountry{"Lebanon", "", "LBP"},
    TreasuryCountry{"Lesotho", "", "LSL"},
    TreasuryCountry{"Liberia", "", "LRD"},
    TreasuryCountry{"Libya", "", "LYD"},
    TreasuryCountry{"Macao", "", "MOP"},
    TreasuryCountry{"Macau", "", "MOP"},
    TreasuryCountry{"Madagascar", "", "MGA"},
    TreasuryCountry{"Malawi", "", "MWK"},
    TreasuryCountry{"Malaysia", "", "MYR"},
    TreasuryCountry{"Maldives", "", "MVR"},
    TreasuryCountry{"Mali", "", "XOF"},
    TreasuryCountry{"Mauritania", "", "MRU"},
    TreasuryCountry{"Mauritius", "", "MUR"},
    TreasuryCountry{"Mexico", "", "MXN"},
    TreasuryCountry{"Moldova", "", "MDL"},
    TreasuryCountry{"Mongolia", "", "MNT"},
    TreasuryCountry{"Morocco", "", "MAD"},
    TreasuryCountry{"Mozambique", "", "MZN"},
    TreasuryCountry{"Myanmar", "", "MMK"},
    TreasuryCountry{"Namibia", "", "NAD"},
    TreasuryCountry{"Nepal", "", "NPR"},
    TreasuryCountry{"New Zealand", "", "NZD"},
    TreasuryCountry{"Nicaragua", "", "NIO"},
    TreasuryCountry{"Niger", "", "XOF"},
    TreasuryCountry{"Nigeria", "", "NGN"},
    TreasuryCountry{"Norway", "", "NOK"},
    TreasuryCountry{"Oman", "", "OMR"},
    TreasuryCountry{"Pakistan", "", "PKR"},
    TreasuryCountry{"Panama", "", "PAB"},
    TreasuryCountry{"Papua New Guinea", "", "PGK"},
    TreasuryCountry{"Paraguay", "", "PYG"},
    TreasuryCountry{"Peru", "", "PEN"},
    TreasuryCountry{"Philippines", "", "PHP"},
    TreasuryCountry{"Poland", "", "PLN"},
    TreasuryCountry{"Qatar", "", "QAR"},
    TreasuryCountry{"Republic Of North Macedonia", "", "MKD"},
    TreasuryCountry{"Romania", "", "RON"},
    TreasuryCountry{"Russia", "", "RUB"},
    TreasuryCountry{"Rwanda", "", "RWF"},
    TreasuryCountry{"Saint Helena", "", "SHP"},
    TreasuryCountry{"Sao Tome & Principe", "", "STN"},
    TreasuryCountry{"Saudi Arabia", "", "SAR"},
    TreasuryCountry{"Senegal", "", "XOF"},
    TreasuryCountry{"Serbia", "", "RSD"},
    TreasuryCountry{"Seychelles", "", "SCR"},
    TreasuryCountry{"Sierra Leone", "", "SLE"},
    TreasuryCountry{"Singapore", "", "SGD"},
    TreasuryCountry{"Solomon Islands", "", "SBD"},
    TreasuryCountry{"Somali", "", "SOS"},
    TreasuryCountry{"Somalia", "", "SOS"},
    TreasuryCountry{"South Africa", "", "ZAR"},
    TreasuryCountry{"South Sudan", "", "SSP"},
    TreasuryCountry{"Sri Lanka", "", "LKR"},
    TreasuryCountry{"St. Kitts & Nevis", "", "XCD"},
    TreasuryCountry{"St. Lucia", "", "XCD"},
    TreasuryCountry{"Sudan", "", "SDG"},
    TreasuryCountry{"Suriname", "", "SRD"},
    TreasuryCountry{"Sweden", "", "SEK"},
    TreasuryCountry{"Switzerland", "", "CHF"},
    TreasuryCountry{"Syria", "", "SYP"},
    TreasuryCountry{"Taiwan", "", "TWD"},
    TreasuryCountry{"Tajikistan", "", "TJS"},
    TreasuryCountry{"Tanzania", "", "TZS"},
    TreasuryCountry{"Thailand", "", "THB"},
    TreasuryCountry{"Togo", "", "XOF"},
    TreasuryCountry{"Tonga", "", "TOP"},
    TreasuryCountry{"Trinidad & Tobago", "", "TTD"},
    TreasuryCountry{"Tunisia", "", "TND"},
    TreasuryCountry{"Turkey", "", "TRY"},
    TreasuryCountry{"Turkmenistan", "", "TMT"},
    TreasuryCountry{"Uganda", "", "UGX"},
    TreasuryCountry{"Ukraine", "", "UAH"},
    TreasuryCountry{"United Arab Emirates", "", "AED"},
    TreasuryCountry{"United Kingdom", "", "GBP"},
    TreasuryCountry{"Uruguay", "", "UYU"},
    TreasuryCountry{"Uzbekistan", "", "UZS"},
    TreasuryCountry{"Vanuatu", "", "VUV"},
    TreasuryCountry{"Venezuela", "", "VES"},
    TreasuryCountry{"Vietnam", "", "VND"},
    TreasuryCountry{"Western Samoa", "", "WST"},
    TreasuryCountry{"Samoa", "", "WST"},
    TreasuryCountry{"Yemen", "", "YER"},
    TreasuryCountry{"Zambia", "", "ZMW"},
};

// Compares two names byte by byte without regard to case, over their whole length.
// CodeOfTreasuryRow uses it for the country and for the currency, so "CUBA" finds "Cuba" and
// "peso" finds "Peso". Nothing is trimmed or normalised: a trailing blank, or "and" in place of
// "&", makes another name, and the table has to spell it as the feed does. Two empty texts count
// as the same.
bool SameLetters(std::string_view a, std::string_view b) {
  // The lengths come first because the loop indexes both texts by the length of a, and because a
  // name that merely begins with another must not match it. "Guinea" has 6 characters and "Guinea
  // Bissau" 13, so neither can take the other's code, GNF or XOF.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // std::tolower needs a value that fits an unsigned char (or EOF). Where plain char is signed,
    // a byte from 0x80 up would arrive negative, which is undefined behaviour; the cast keeps it
    // in 128 to 255. Folding goes one byte at a time under the current C locale, so in the "C"
    // locale an accented letter in UTF-8 has to match exactly.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Hands out the table as a view, without a copy: kCountries has static storage, so the span and
// the texts in its entries stay valid for the whole run. The entries go by country and not by
// currency, so a caller that walks them meets a shared code several times, such as XCD under
// Grenada and St. Lucia or MOP under both Macao and Macau, and has to drop the repeats if it wants
// each code once.
std::span<const TreasuryCountry> TreasuryCountryTable() {
  return kCountries;
}

// Returns the code of the first entry that fits both texts. Cuba with "Peso" gives CUP; Cuba with
// another currency name fits no entry and comes back empty. An unknown row is not an error here,
// so the caller has to test the result for empty. The view returned points into the table and not
// into the arguments, so it outlives them.
std::string_view CodeOfTreasuryRow(std::string_view country, std::string_view currency) {
  // Whole names are compared, so the order of different countries does not matter, and "Guinea
  // Bissau" may stand before "Guinea". Order would matter for a country with several entries: one
  // that names its currency has to come before one that takes any, or the latter would catch its
  // rows first.
  for (const TreasuryCountry& entry : kCountries) {
    // The country has to match in any case. The row's currency is looked at only when the entry
    // names one, so a country that gains a second currency needs the name in its entry, as Cuba
    // has, to keep the two apart.
    if (SameLetters(entry.country, country) &&
        (entry.currency.empty() || SameLetters(entry.currency, currency))) {
      // Different countries may end in the same code, as Benin and Togo do in XOF, so a code found
      // here does not identify the row it came from.
      return entry.code;
    }
  }
  // No entry has an empty code, so an empty result cannot be mistaken for a hit.
  return {};
}

}  // namespace rates
