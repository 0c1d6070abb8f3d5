#include "console/fatal.hpp"

#include "console/screen.hpp"

namespace console {

void FatalError(std::string_view message, std::string_view place) {
  throw Fatal(message, place);
}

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

}  // namespace console
