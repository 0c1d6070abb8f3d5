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

// Runs the program on a console shown in the page's canvas; returns its exit status.
int RunInBrowser(const std::function<int(console::Screen&)>& program);

// Shows the page's own "ended" state, with what ended the run when it was a fatal error.
void ShowEnded(int status, const std::string& fatal_message);

}  // namespace web
