// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/fatal.hpp"

#include "console/screen.hpp"

namespace console {

// Shows a fatal error and turns the way a run ends into an exit status. RunToEnd calls the program
// and passes a caught Fatal to ShowFatalError, which presents the message before it waits for a
// key.
int ShowFatalError(Screen& screen, const Fatal& error) {
  screen.EndLine();
  screen.PrintText(error.Description(), true);
  screen.EndLine();
  screen.PrintText("Hit any key to return to system");
  screen.Present();
  // Keys typed before the message could be read must not dismiss it.
  screen.DiscardTypeAhead();
  screen.WaitKey();
  screen.EndLine();
  screen.Present();
  return kFatalExitStatus;
}

int RunToEnd(Screen& screen, const std::function<int(Screen&)>& program, std::string& message) {
  message.clear();
  // Two nested tries are needed: an Ended thrown while ShowFatalError waits leaves the inner
  // handler, and only an enclosing try can catch it.
  try {
    try {
      return program(screen);
    } catch (const Fatal& error) {
      message = error.Description();
      return ShowFatalError(screen, error);
    }
  } catch (const Ended& ended) {
    return ended.status;
  } catch (const std::exception& failure) {
    message = failure.what();
    return kUnexpectedErrorStatus;
  }
}

}  // namespace console
