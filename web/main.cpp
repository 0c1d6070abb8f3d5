// DORVANTIX in a web page: the same program, shown in the page's canvas. Reads no arguments and
// no settings; CURRENCY.DAT lives in the browser's storage for the page.
#include <string>

#include "shell/run.hpp"
#include "web/browser_console.hpp"

int main() {
  return web::RunInBrowser([](console::Screen& screen, std::string& fatal_message) {
    return shell::Run(screen, &fatal_message);
  });
}
