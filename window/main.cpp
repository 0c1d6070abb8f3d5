// DORVANTIX in a window of its own: the same program, shown with the PC's own glyphs, colours and
// sounds. Reads no arguments and no settings.
#include <cstdio>
#include <string>

#include "shell/run.hpp"
#include "window/sdl_console.hpp"

int main() {
  std::string fatal_message;
  const int status = window::RunInWindow(
      [&fatal_message](console::Screen& screen) { return shell::Run(screen, &fatal_message); });
  if (!fatal_message.empty()) std::fprintf(stderr, "dorvantix-window: %s\n", fatal_message.c_str());
  return status;
}
