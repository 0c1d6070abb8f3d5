// Start-up and the screen loop.
#pragma once

#include <string>

#include "shell/next.hpp"

namespace shell {

// Runs one screen; returns the screen to enter next.
Next RunScreen(Next next, console::Screen& screen);

// Hides the key line and selects the graphics page once, as the program always starts.
void StartUp(console::Screen& screen);

// Runs the program on a screen from start-up to its end; returns the exit status. A fatal error
// shows its display here, and its message and place are left in fatal_message when one is given.
// Platform ends (console::Ended) pass through to the caller.
int Run(console::Screen& screen, std::string* fatal_message = nullptr);

}  // namespace shell
