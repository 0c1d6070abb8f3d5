// SPDX-License-Identifier: GPL-2.0-or-later
// SDL 2.26 on X11 may send its wake-up event to the window it has just destroyed, when the window
// closes while another thread adds an event; the X server answers BadWindow, and Xlib's default
// handler then ends the program with status 1 and three lines on stderr instead of the status the
// run was ending with.
#pragma once

namespace window {

// Lets an event sent to a window that no longer exists pass; every other X error goes to the
// handler that was there before. Call before SDL_Init; does nothing where there is no X display.
void ForgiveEventsToGoneWindows();

}  // namespace window
