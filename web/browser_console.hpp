// SPDX-License-Identifier: GPL-2.0-or-later
// The web page's platform: the console's keyboard, presenter and sound in the page that loaded
// the program, through the page's script (index.html).
//
// Waits yield to the browser: the program stays one sequential run, suspended while it waits for
// a key and resumed when one comes.
#pragma once

#include <functional>
#include <string>

namespace console {
class Screen;
}

namespace web {

// Runs the program on a console shown in the page's canvas, then shows the page's own "ended"
// state, with the message the program leaves when a fatal error ended it; returns its exit status.
int RunInBrowser(const std::function<int(console::Screen&, std::string& fatal_message)>& program);

}  // namespace web
