// DORVANTIX: reads no arguments and no settings; runs on the terminal it is started in.
#include <cstdio>
#include <string>

#include "shell/run.hpp"
#include "terminal/terminal.hpp"

int main() {
  std::string fatal_message;
  const int status = terminal::RunOnTerminal(
      [&fatal_message](console::Screen& screen) { return shell::Run(screen, &fatal_message); });
  // The display went with the alternate screen: the shell keeps one line of what ended the run.
  if (!fatal_message.empty()) std::fprintf(stderr, "dorvantix: %s\n", fatal_message.c_str());
  return status;
}
