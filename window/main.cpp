// SPDX-License-Identifier: GPL-2.0-or-later
// DORVANTIX in a window of its own: the same program, shown with the PC's own glyphs, colours and
// sounds. Its command line offers --help and --version.
#include <signal.h>

#include "currency_file/currency_path.hpp"
#include "shell/command_line.hpp"
#include "shell/run.hpp"
#include "window/sdl_console.hpp"

namespace {

constexpr shell::Edition kWindowEdition{
    "dorvantix-window", "in a desktop window with the PC's own glyphs, colours and sounds",
    "  anywhere         Ctrl-C or closing the window ends at once\n"
    "  Alt+Enter, F11   full screen or a window\n"
    "  Shift+F11        the PC monitor's 4:3 picture or square pixels\n"
    "                   (both kept in $XDG_CONFIG_HOME/dorvantix/window.conf,\n"
    "                   ~/.config/dorvantix/window.conf by default)\n"};

}  // namespace

int main(int argc, char** argv) {
  // A write past the file size limit fails as one on a full disk does, and the save says what
  // CURRENCY.DAT holds, instead of the program ending half way through it.
  // (void): signal fails only for a signal number that does not exist.
  (void)::signal(SIGXFSZ, SIG_IGN);
  if (const auto ended = shell::ReadCommandLine(argc, argv, kWindowEdition)) return *ended;
  currency_file::UseUsersCurrencyFile();
  return window::RunInWindow(shell::Run);
}
