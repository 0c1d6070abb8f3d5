// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal front end: the console's keyboard, presenter and sound on a real terminal through
// ncursesw.
#pragma once

#include <functional>

namespace console {
class Screen;
}

namespace terminal {

// Exit status when the program is not started on a terminal.
inline constexpr int kNoTerminalStatus = 2;

// Opens the terminal (alternate screen, keys unbuffered), runs the program on a console shown on
// it and restores the terminal on every way out: the program's end, a signal, an exception.
// Returns the exit status of console::RunToEnd (a signal ends with 128 + its number), or
// kNoTerminalStatus.
int RunOnTerminal(const std::function<int(console::Screen&)>& program, bool whole_rows = false);

}  // namespace terminal
