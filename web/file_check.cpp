// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/file_check.hpp"

#include <algorithm>
#include <string>

#include "console/fatal.hpp"
#include "currency_file/currency_table.hpp"

namespace web {

std::optional<std::string> RefusalOf(std::string_view bytes) {
  // The program reads at most this much; the page keeps no file it would read only in part.
  static_assert(currency_file::kMostFileBytes == std::size_t{1} << 20);
  if (bytes.size() > currency_file::kMostFileBytes) return "it is larger than 1 MiB";
  const auto binary = [](char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\x1a';
  };
  if (std::any_of(bytes.begin(), bytes.end(), binary)) return "it is not a text file";
  currency_file::CurrencyTable table;
  try {
    table = currency_file::ReadCurrencyTable(bytes);
  } catch (const console::Fatal& error) {
    static_assert(currency_file::kCurrencyCount == 162);
    std::string refusal = "it holds fewer than 162 currencies (" + error.Message() + ")";
    // Lines ended by a line feed alone read as fewer records than lines: that is the cause.
    if (bytes.find('\r') == std::string_view::npos &&
        std::count(bytes.begin(), bytes.end(), '\n') >= currency_file::kCurrencyCount - 1) {
      refusal += ": its lines end in LF alone, where the program reads CR LF";
    }
    return refusal;
  }
  // The lists would end the program at such a record, and a save would keep it.
  if (const int number = currency_file::FirstRecordWithoutUnderscore(table); number != 0) {
    return "record " + std::to_string(number) + " has no underscore in its name";
  }
  return std::nullopt;
}

}  // namespace web
