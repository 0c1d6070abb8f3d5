// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzzes the reader of CURRENCY.DAT: any bytes either read as a table or end in "Input past end
// of file", and a table of texts the written form can carry reads back unchanged from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/fatal.hpp"
#include "currency_file/currency_table.hpp"

namespace {

// Texts that a save followed by a load gives back as they were.
bool Carried(std::string_view text) {
  if (text.find_first_of(std::string_view(",\"\r\n\0\x1a", 6)) != std::string_view::npos) {
    return false;
  }
  return text.empty() || (text.front() != ' ' && text.front() != '\t' && text.back() != ' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  currency_file::CurrencyTable table;
  try {
    table = currency_file::ReadCurrencyTable(bytes);
  } catch (const console::Fatal& error) {
    if (error.Message() != console::message::InputPastEndOfFile) std::abort();
    return 0;
  }
  for (int number = 1; number <= currency_file::kCurrencyCount; ++number) {
    const currency_file::CurrencyRecord& record = table.Record(number);
    if (!Carried(record.name) || !Carried(record.value)) return 0;
  }
  if (!(currency_file::ReadCurrencyTable(currency_file::WrittenForm(table)) == table)) std::abort();
  return 0;
}
