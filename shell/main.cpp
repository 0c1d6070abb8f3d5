// DORVANTIX: runs on the terminal it is started in; its command line offers --help and --version.
#include <cstdio>
#include <string>

#include "currency/currency_path.hpp"
#include "shell/command_line.hpp"
#include "shell/run.hpp"
#include "terminal/terminal.hpp"

int main(int argc, char** argv) {
  if (const auto ended = shell::ReadCommandLine(argc, argv, shell::kTerminalEdition)) return *ended;
  currency::UseUsersCurrencyFile();
  std::string fatal_message;
  const int status = terminal::RunOnTerminal(
      [&fatal_message](console::Screen& screen) { return shell::Run(screen, &fatal_message); });
  // The display went with the alternate screen: the shell keeps one line of what ended the run.
  if (!fatal_message.empty()) std::fprintf(stderr, "dorvantix: %s\n", fatal_message.c_str());
  return status;
}
