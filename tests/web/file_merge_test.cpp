// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/file_merge.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "currency_file/currency_table.hpp"

namespace {

std::string Shipped() {
  std::ifstream file(DORVANTIX_SHIPPED_FILE, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string WithValue(const std::string& bytes, int number, const char* value) {
  currency_file::CurrencyTable table = currency_file::ReadCurrencyTable(bytes);
  table.Record(number).value = value;
  return currency_file::WrittenForm(table);
}

std::string ValueOf(const std::string& bytes, int number) {
  return currency_file::ReadCurrencyTable(bytes).Record(number).value;
}

TEST(FileMerge, KeepsTheRecordsAnotherCopySavedMeanwhile) {
  const std::string shipped = Shipped();
  // This copy changed record 5; another saved record 7 since this one took the file.
  const std::string mine = WithValue(shipped, 5, "1.3");
  const std::string kept = WithValue(shipped, 7, "2.5");
  const std::string merged = web::MergedSave(shipped, mine, kept);
  EXPECT_EQ(ValueOf(merged, 5), "1.3");
  EXPECT_EQ(ValueOf(merged, 7), "2.5");
  // The same record saved by both: the later save wins, as in the program's other editions.
  EXPECT_EQ(ValueOf(web::MergedSave(shipped, mine, WithValue(shipped, 5, "9")), 5), "1.3");
  // Nothing changed here: the kept file stays byte for byte, whatever its form.
  const std::string loose = kept + "\x1a" + "after the end mark";
  EXPECT_EQ(web::MergedSave(shipped, shipped, loose), loose);
  // A kept file the reading rules refuse gives way to this copy's whole; a copy of this page the
  // program could not read leaves the kept file as it is.
  EXPECT_EQ(web::MergedSave(shipped, mine, "broken"), mine);
  EXPECT_EQ(web::MergedSave(shipped, "broken", kept), kept);
}

}  // namespace
