// SPDX-License-Identifier: GPL-2.0-or-later
// DORVANTIX: runs on the terminal it is started in; its command line offers --help and --version.
#include <signal.h>

#include "currency_file/currency_path.hpp"
#include "shell/command_line.hpp"
#include "shell/run.hpp"
#include "terminal/terminal.hpp"

int main(int argc, char** argv) {
  // A write past the file size limit fails as one on a full disk does, and the save says what
  // CURRENCY.DAT holds, instead of the program ending half way through it.
  ::signal(SIGXFSZ, SIG_IGN);
  if (const auto ended = shell::ReadCommandLine(argc, argv, shell::kTerminalEdition)) return *ended;
  currency::UseUsersCurrencyFile();
  return terminal::RunOnTerminal(shell::Run);
}
