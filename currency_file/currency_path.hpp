// SPDX-License-Identifier: GPL-2.0-or-later
// Which CURRENCY.DAT a run reads and writes. Started in a directory that holds one, the program
// keeps to it, as it always has. An installed program started anywhere else keeps the user's own
// copy in the XDG data directory, made from the copy installed with the program the first time
// the file is needed.
#pragma once

#include <filesystem>
#include <vector>

namespace currency_file {

// The file of this run: CURRENCY.DAT in the current directory, unless UseUsersCurrencyFile was
// called. Then it is chosen by ChooseCurrencyFile the first time it is asked for, and every later
// load and save of the run uses that same file.
const std::filesystem::path& CurrencyFilePath();

// Called once at start-up by the installed editions.
void UseUsersCurrencyFile();

// $XDG_DATA_HOME/dorvantix/CURRENCY.DAT, or $HOME/.local/share/dorvantix/CURRENCY.DAT when
// XDG_DATA_HOME is unset, empty or not absolute; the account's home directory stands in for a
// HOME that is unset or not absolute. Arguments are nullptr when unset. Empty when no absolute
// directory is known.
std::filesystem::path UsersCurrencyFile(const char* data_home, const char* home,
                                        const char* account_home);
// The same for this process: its environment and its account.
std::filesystem::path UsersCurrencyFile();

// The copies installed with the program, in the order they are tried: the one beside the running
// binary (its ../share/dorvantix), then the one under the prefix the program was built for.
std::vector<std::filesystem::path> InstalledCurrencyFiles();

// CURRENCY.DAT when the current directory holds one (whatever it is: the load reports what is
// wrong with it) or no user's copy can be named. Otherwise the user's copy; when there is none
// yet, it is made from the first installed copy that can be read, its directories with it. A copy
// that cannot be made leaves the user's file missing, which the load then reports.
std::filesystem::path ChooseCurrencyFile(const std::filesystem::path& users_file,
                                         const std::vector<std::filesystem::path>& installed);

}  // namespace currency_file
