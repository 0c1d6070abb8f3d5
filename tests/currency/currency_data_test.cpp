// SPDX-License-Identifier: GPL-2.0-or-later
// The CURRENCY.DAT that ships with the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "console/numbers.hpp"
#include "console/screen.hpp"
#include "currency/currency_list.hpp"
#include "currency_file/currency_file.hpp"
#include "currency_fixtures.hpp"
#include "support/fakes.hpp"

namespace {

using currency_file::CurrencyTable;
using currency_file::kCurrencyCount;
using testing_support::Console;

// Loads the data file from the source tree and checks it against what the program can show: it
// must come back byte for byte when written out, and each record must fit on one row in both the
// editor and the conversion layout.
const std::filesystem::path kShippedFile =
    std::filesystem::path(DORVANTIX_SOURCE_DIR) / "CURRENCY.DAT";

TEST(ShippedCurrencyFile, LoadsAndIsInTheWrittenForm) {
  const CurrencyTable table = currency_file::LoadCurrencyTable(kShippedFile);
  // Any blank, line end or number spelling that WrittenForm would not produce makes the bytes
  // differ.
  EXPECT_EQ(currency_file::WrittenForm(table), currency_testing::ReadBytes(kShippedFile));
  std::set<std::string> countries;
  for (int number = 1; number <= kCurrencyCount; ++number) {
    const currency_file::CurrencyRecord& record = table.Record(number);
    EXPECT_NE(record.name.find('_'), std::string::npos) << record.name;
    EXPECT_FALSE(currency_file::CurrencyPart(record.name).empty()) << record.name;
    // The insert reports false for a country already in the set, so no two records may share one.
    EXPECT_TRUE(countries.insert(currency_file::CountryPart(record.name)).second) << record.name;
    EXPECT_GT(console::TextToNumber(record.value), 0) << record.name;
  }
}

TEST(ShippedCurrencyFile, EveryRecordTakesOneRowInTheEditorLayout) {
  const CurrencyTable table = currency_file::LoadCurrencyTable(kShippedFile);
  for (int number = 1; number <= kCurrencyCount; ++number) {
    const currency_file::CurrencyRecord& record = table.Record(number);
    Console c;
    c.screen.SetPrintViewport(4, 24);
    currency::PrintEditorRecordLine(c.screen, record, static_cast<float>(number));
    // Printing starts on row 4, so a line that runs over would leave the cursor below row 5.
    EXPECT_EQ(c.screen.CursorRow(), 5) << record.name;
    const std::string row = c.screen.RowText(4);
    // The number has a blank on each side and seven more follow, so the currency starts at offset
    // 10 for record 7, 11 for record 42 and 12 for record 162.
    const std::size_t currency_column = number < 10 ? 10 : number < 100 ? 11 : 12;
    // The offset of the last non-blank plus one is the length of the printed text, so a name cut
    // short is noticed.
    EXPECT_EQ(row.substr(currency_column, 30 - currency_column).find_last_not_of(' ') + 1,
              currency_file::CurrencyPart(record.name).size())
        << record.name;
    EXPECT_EQ(row.substr(30, 27).find_last_not_of(' ') + 1,
              currency_file::CountryPart(record.name).size())
        << record.name;
    EXPECT_EQ(row[57], '$') << record.name;
  }
}

TEST(ShippedCurrencyFile, EveryRecordTakesOneRowInTheConversionLayout) {
  const CurrencyTable table = currency_file::LoadCurrencyTable(kShippedFile);
  // Page p shows records 19p + 1 on: each on its own row when no line runs over.
  for (int page = 0; page * 19 < kCurrencyCount; ++page) {
    Console c;
    c.screen.SetPrintViewport(3, 24);
    // Each Enter turns one page, then the script runs out and the throw leaves page p on the
    // screen. With 162 records the last page is 8, with records 153 to 162.
    c.keys.Keys(std::string(static_cast<std::size_t>(page), '\r'));
    EXPECT_THROW(currency::CurrencyList(c.screen, table, currency::CurrencyListLayout::From),
                 testing_support::ScriptExhausted);
    for (int number = page * 19 + 1; number <= std::min(page * 19 + 19, kCurrencyCount); ++number) {
      // Record 20 gives 19 % 19 = 0 and so row 3 again, the top of its page.
      const int row = 3 + (number - 1) % 19;
      const std::string text = c.screen.RowText(row);
      const std::string& name = table.Record(number).name;
      EXPECT_EQ(std::stoi(text.substr(0, 3)), number) << name;
      EXPECT_EQ(text.substr(5, currency_file::CurrencyPart(name).size()),
                currency_file::CurrencyPart(name));
      EXPECT_EQ(text.substr(49, currency_file::CountryPart(name).size()),
                currency_file::CountryPart(name));
    }
  }
}

}  // namespace
