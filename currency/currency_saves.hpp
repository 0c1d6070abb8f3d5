// SPDX-License-Identifier: GPL-2.0-or-later
// The currency file as the screens use it: the file's facts (currency_file/) turned into the
// run-time errors that end the program. A save's failure names, after its place, what the file
// holds: "Disk full in SaveCurrencyTable; CURRENCY.DAT is as it was".
#pragma once

#include <filesystem>
#include <string_view>

#include "currency_file/currency_file.hpp"

namespace console {
class Screen;
}

namespace currency {

// The screens let the time of a wait for the file's lock pass on the console, where a signal or a
// closed terminal still ends the run.
currency_file::Rest RestOn(console::Screen& screen);

// The place a failed save's display names: the operation and what the file holds.
std::string_view SavePlace(currency_file::Holds holds);

// The editor's save of the record numbered changed (SaveCurrencyRecord); every failure is fatal,
// its place saying what the file holds once the save had begun to change it.
void SaveCurrencyTable(const currency_file::CurrencyTable& table, int changed,
                       const std::filesystem::path& file = currency_file::CurrencyFilePath(),
                       const currency_file::Rest& rest = {});

}  // namespace currency
