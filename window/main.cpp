// DORVANTIX in a window of its own: the same program, shown with the PC's own glyphs, colours and
// sounds. Reads no arguments and no settings.
#include "shell/run.hpp"
#include "window/sdl_console.hpp"

int main() {
  return window::RunInWindow(shell::Run);
}
