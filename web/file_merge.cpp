// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/file_merge.hpp"

#include "console/fatal.hpp"
#include "currency_file/currency_table.hpp"

namespace web {

std::string MergedSave(std::string_view base, std::string_view mine, std::string_view kept) {
  currency_file::CurrencyTable mine_table;
  try {
    mine_table = currency_file::TableOfFileBytes(mine);
  } catch (const console::Fatal&) {
    // The program reads its own copy at every currency screen; one it cannot read is not kept.
    return std::string(kept);
  }
  currency_file::CurrencyTable base_table;
  currency_file::CurrencyTable current;
  try {
    base_table = currency_file::TableOfFileBytes(base);
    current = currency_file::TableOfFileBytes(kept);
  } catch (const console::Fatal&) {
    return std::string(mine);
  }
  bool changed = false;
  for (int number = 1; number <= currency_file::kCurrencyCount; ++number) {
    if (mine_table.Record(number) == base_table.Record(number)) continue;
    current.Record(number) = mine_table.Record(number);
    changed = true;
  }
  return changed ? currency_file::WrittenForm(current) : std::string(kept);
}

}  // namespace web
