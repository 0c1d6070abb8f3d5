// DORVANTIX in a window of its own: the same program, shown with the PC's own glyphs, colours and
// sounds. Its command line offers --help and --version.
#include <cstdio>
#include <string>

#include "currency/currency_path.hpp"
#include "shell/command_line.hpp"
#include "shell/run.hpp"
#include "window/sdl_console.hpp"

namespace {

constexpr shell::Edition kWindowEdition{
    "dorvantix-window", "in a desktop window with the PC's own glyphs, colours and sounds",
    "  anywhere         Ctrl-C or closing the window ends at once\n"};

}  // namespace

int main(int argc, char** argv) {
  if (const auto ended = shell::ReadCommandLine(argc, argv, kWindowEdition)) return *ended;
  currency::UseUsersCurrencyFile();
  std::string fatal_message;
  const int status = window::RunInWindow(
      [&fatal_message](console::Screen& screen) { return shell::Run(screen, &fatal_message); });
  if (!fatal_message.empty()) std::fprintf(stderr, "dorvantix-window: %s\n", fatal_message.c_str());
  return status;
}
