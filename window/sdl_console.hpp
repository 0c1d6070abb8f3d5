// SPDX-License-Identifier: GPL-2.0-or-later
// The window edition's platform: the console's keyboard, presenter and sound in a desktop window
// through SDL2.
#pragma once

#include <functional>

namespace console {
class Screen;
}

namespace window {

// Closing the window ends the run as Ctrl-C ends it on a terminal: 128 + SIGINT.
inline constexpr int kInterruptedStatus = 130;
// Exit status when no window can be opened.
inline constexpr int kNoWindowStatus = 2;

// Opens the window, runs the program on a console shown in it and closes it on every way out.
// Returns the exit status of console::RunToEnd (kInterruptedStatus when closed), or
// kNoWindowStatus.
int RunInWindow(const std::function<int(console::Screen&)>& program);

}  // namespace window
