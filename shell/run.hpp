// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up and the screen loop.
#pragma once

#include "shell/next.hpp"

namespace shell {

// Runs one screen; returns the screen to enter next.
Next RunScreen(Next next, console::Screen& screen);

// Hides the key line and selects the graphics page once, as the program always starts.
void StartUp(console::Screen& screen);

// Runs the program on a screen from start-up to the confirmed exit; returns its exit status, 0.
// The other ends of a run pass through to the edition's console::RunToEnd.
int Run(console::Screen& screen);

}  // namespace shell
