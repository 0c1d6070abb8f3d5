// DORVANTIX: reads no arguments and no settings; runs on the terminal it is started in.
#include "shell/run.hpp"
#include "terminal/terminal.hpp"

int main() {
  return terminal::RunOnTerminal(shell::Run);
}
