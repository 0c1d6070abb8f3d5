// The currency table and its one file, CURRENCY.DAT: 162 records of a name text and a value text
// (units of the currency per US dollar), one line each, "name,value" ended by CR LF.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/text.hpp"
#include "currency/currency_path.hpp"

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

// CURRENCY.DAT opened for reading, closed when this goes out of scope.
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
// the screen is drawn.
CurrencyFile OpenCurrencyFile(const std::filesystem::path& file = CurrencyFilePath());
// The rest of a load: reads the whole file, closes it and returns the table.
CurrencyTable LoadCurrencyTable(CurrencyFile file);
CurrencyTable LoadCurrencyTable(const std::filesystem::path& file = CurrencyFilePath());

// Replaces the file with the written form of the table. The new bytes go to a temporary file
// beside it, reach the disk, and only then take the file's name, so that a save that fails
// leaves the old file as it was. The file keeps its permissions; a read-only file is refused.
void SaveCurrencyTable(const CurrencyTable& table,
                       const std::filesystem::path& file = CurrencyFilePath());

}  // namespace currency
