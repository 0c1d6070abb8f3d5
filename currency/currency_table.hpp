// SPDX-License-Identifier: GPL-2.0-or-later
// The currency table and its one file, CURRENCY.DAT: 162 records of a name text and a value text
// (units of the currency per US dollar), one line each, "name,value" ended by CR LF.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "console/text.hpp"
#include "currency/currency_path.hpp"

namespace console {
class Screen;
}

namespace currency {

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
// The bytes a save writes: each record's name, a comma, its value and CR LF, nothing else.
std::string WrittenForm(const CurrencyTable& table);

// How a file operation lets time pass while another program holds CURRENCY.DAT locked. The
// screens rest on the console, where a signal or a closed terminal still ends the run; without
// one the thread sleeps.
using Rest = std::function<void(std::chrono::milliseconds)>;
Rest RestOn(console::Screen& screen);

// What a load reads at most: 162 records of two 255-character texts, the longest the PC's texts
// could be, take 83,106 bytes; the bound leaves room for blanks, quotes and whatever follows. A
// file whose records do not end within it is fatal ("Out of string space").
inline constexpr std::size_t kMostFileBytes = std::size_t{1} << 20;
// How long a load or a save waits for another program to let go of the file before it is fatal
// ("Permission denied"); a save of another copy of this program holds it a few milliseconds.
inline constexpr std::chrono::milliseconds kMostLockWait{5000};

// CURRENCY.DAT opened for reading and locked against saves, closed when this goes out of scope.
class CurrencyFile {
 public:
  explicit CurrencyFile(int descriptor) : descriptor_(descriptor) {}
  CurrencyFile(CurrencyFile&& other) noexcept : descriptor_(other.descriptor_) {
    other.descriptor_ = -1;
  }
  CurrencyFile& operator=(CurrencyFile&&) = delete;
  ~CurrencyFile();
  int Descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

// The first step of a load: a missing file is fatal ("File not found") before anything else of
// the screen is drawn, and so is a name that is not a plain file (a directory, a device, a pipe:
// "Path/File access error"), found without waiting on it.
CurrencyFile OpenCurrencyFile(const std::filesystem::path& file = CurrencyFilePath(),
                              const Rest& rest = {});
// The rest of a load: reads the file, closes it and returns the table.
CurrencyTable LoadCurrencyTable(CurrencyFile file);
CurrencyTable LoadCurrencyTable(const std::filesystem::path& file = CurrencyFilePath(),
                                const Rest& rest = {});

// Saves the record numbered changed: under the file's lock it is written into the file as it
// stands then, so that a value another copy of the program saved meanwhile stays. A file that is
// gone is written whole from the table. A read-only file is refused. A failure leaves the file
// with its old bytes, or with the new ones complete where the old cannot be put back, and once
// the save has begun to write, the fatal error's place says which ("SaveCurrencyTable;
// CURRENCY.DAT is as it was").
void SaveCurrencyTable(const CurrencyTable& table, int changed,
                       const std::filesystem::path& file = CurrencyFilePath(),
                       const Rest& rest = {});

// The save of several values at once, under the same lock and by the same ways as
// SaveCurrencyTable: change is given the file's records as they stand under the lock, so that it
// can keep what another copy of the program saved meanwhile, and only what it changes is written.
// A file that is gone is written whole from table, given to change first. An exception from
// change leaves the file untouched; so does a change that leaves its bytes as they are.
void SaveCurrencyChanges(const CurrencyTable& table,
                         const std::function<void(CurrencyTable& current)>& change,
                         const std::filesystem::path& file = CurrencyFilePath(),
                         const Rest& rest = {});

}  // namespace currency
