// SPDX-License-Identifier: GPL-2.0-or-later
// Saves one value into a CURRENCY.DAT by the currency editor's own save: save_value FILE NUMBER
// VALUE. The rates tests run it while an update waits for its feed.
#include <cstdio>
#include <string>

#include "console/fatal.hpp"
#include "currency/currency_saves.hpp"
#include "currency_file/currency_file.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: save_value FILE NUMBER VALUE\n", stderr);
    return 2;
  }
  try {
    currency_file::CurrencyTable table = currency_file::LoadCurrencyTable(argv[1]);
    const int number = std::stoi(argv[2]);
    table.Record(number).value = argv[3];
    currency::SaveCurrencyTable(table, number, argv[1]);
  } catch (const console::Fatal& error) {
    std::fprintf(stderr, "save_value: %s\n", error.Description().c_str());
    return 1;
  }
  return 0;
}
