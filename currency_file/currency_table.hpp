// SPDX-License-Identifier: GPL-2.0-or-later
// The currency table and the format of its one file, CURRENCY.DAT: 162 records of a name text and
// a value text (units of the currency per US dollar), one line each, "name,value" ended by CR LF.
// Bytes in, bytes out: the file itself is opened, locked and saved by currency_file.hpp.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/text.hpp"

namespace currency_file {

// Loading reads, the lists show and saving writes exactly this many records.
inline constexpr int kCurrencyCount = 162;
inline constexpr std::string_view kCurrencyFileName = "CURRENCY.DAT";

struct CurrencyRecord {
  console::Text name;   // currency word, "_", country: Dollar_Canada
  console::Text value;  // a number text, kept as read
  bool operator==(const CurrencyRecord&) const = default;
};

class CurrencyTable {
 public:
  // Records are numbered 1 to kCurrencyCount in file order; other numbers are fatal
  // ("Subscript out of range").
  CurrencyRecord& Record(int number);
  const CurrencyRecord& Record(int number) const;
  bool operator==(const CurrencyTable&) const = default;

 private:
  std::array<CurrencyRecord, kCurrencyCount> records_;
};

// The split of a name text at its first underscore. A name without one is all currency part
// and has an empty country part.
console::Text CurrencyPart(std::string_view name);
console::Text CountryPart(std::string_view name);

// The file's bytes read by the reading rules, 324 fields in all; a file that ends before the
// last field begins is fatal ("Input past end of file").
CurrencyTable ReadCurrencyTable(std::string_view bytes);
// The bytes a save writes: each record's name, a comma, its value and CR LF, nothing else. A
// text that holds a comma, a CR or an LF (it was quoted in the file it was read from) is written
// in double quotes, so that it reads back whole and no later field moves.
std::string WrittenForm(const CurrencyTable& table);

// Every list splits a name text at its first underscore; a name without one (an empty one too,
// as an empty line in the file reads) cannot be split, and the screens end the program when
// they reach it. The number of the first such record, or 0 when every name has one.
bool NameHasUnderscore(std::string_view name);
int FirstRecordWithoutUnderscore(const CurrencyTable& table);

// What a load reads at most: 162 records of two 255-character texts, the longest the PC's texts
// could be, take 83,106 bytes; the bound leaves room for blanks, quotes and whatever follows. A
// file whose records do not end within it is fatal ("Out of string space").
inline constexpr std::size_t kMostFileBytes = std::size_t{1} << 20;
// The table of a file's bytes as a load reads them, at most kMostFileBytes and one byte more:
// past the bound the records must end within it; what follows them is never read.
CurrencyTable TableOfFileBytes(std::string_view bytes);

}  // namespace currency_file
