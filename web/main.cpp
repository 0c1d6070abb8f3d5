// DORVANTIX in a web page: the same program, shown in the page's canvas. Reads no arguments and
// no settings; CURRENCY.DAT lives in the browser's storage for the page.
#include <string>

#include "shell/run.hpp"
#include "web/browser_console.hpp"

int main() {
  std::string fatal_message;
  const int status = web::RunInBrowser(
      [&fatal_message](console::Screen& screen) { return shell::Run(screen, &fatal_message); });
  web::ShowEnded(status, fatal_message);
  return status;
}
