// SPDX-License-Identifier: GPL-2.0-or-later
// DORVANTIX: runs on the terminal it is started in; its command line offers --help and --version.
#include "currency/currency_path.hpp"
#include "shell/command_line.hpp"
#include "shell/run.hpp"
#include "terminal/terminal.hpp"

int main(int argc, char** argv) {
  if (const auto ended = shell::ReadCommandLine(argc, argv, shell::kTerminalEdition)) return *ended;
  currency::UseUsersCurrencyFile();
  return terminal::RunOnTerminal(shell::Run);
}
