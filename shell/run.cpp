#include "shell/run.hpp"

#include "console/fatal.hpp"
#include "console/screen.hpp"
#include "shell/main_menu.hpp"

namespace shell {

ScreenRoutine RoutineOf(Next next) {
  switch (next) {
    case Next::MainMenu:
      return MainMenu;
    case Next::ExitConfirmation:
      return ExitConfirmation;
    default:
      return nullptr;
  }
}

void StartUp(console::Screen& screen) {
  screen.HideKeyLine();
  // The graphics page is selected once and never drawn on here; the main menu returns at once
  // to the text screen.
  screen.SelectGraphicsPage();
}

int Run(console::Screen& screen, std::string* fatal_message) {
  try {
    StartUp(screen);
    Next next = Next::MainMenu;
    while (next != Next::End) next = RoutineOf(next)(screen);
    return 0;
  } catch (const console::Fatal& error) {
    if (fatal_message != nullptr) *fatal_message = error.Description();
    return console::ShowFatalError(screen, error);
  }
}

}  // namespace shell
