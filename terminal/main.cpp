// SPDX-License-Identifier: GPL-2.0-or-later
// DORVANTIX: runs on the terminal it is started in; its command line offers --help and --version.
#include <signal.h>

#include <cstdio>
#include <string>

#include "currency_file/currency_path.hpp"
#include "shell/command_line.hpp"
#include "shell/run.hpp"
#include "terminal/terminal.hpp"
#include "terminal/trace.hpp"

int main(int argc, char** argv) {
  // A write past the file size limit fails as one on a full disk does, and the save says what
  // CURRENCY.DAT holds, instead of the program ending half way through it.
  // (void) here: signal fails only for a signal number that does not exist, and a message on
  // stderr has nowhere else to go.
  (void)::signal(SIGXFSZ, SIG_IGN);
  const bool whole_rows = shell::TakeWholeRows(argc, argv);
  if (const auto ended = shell::ReadCommandLine(argc, argv, shell::kTerminalEdition)) return *ended;
  currency_file::UseUsersCurrencyFile();
  if (std::string error; !terminal::StartTraceFromEnvironment(error)) {
    (void)std::fprintf(stderr, "dorvantix: %s\n", error.c_str());
  }
  const int status = terminal::RunOnTerminal(shell::Run, whole_rows);
  terminal::StopTrace();
  return status;
}
