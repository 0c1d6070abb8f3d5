// SPDX-License-Identifier: GPL-2.0-or-later
// DORVANTIX in a web page: the same program, shown in the page's canvas. Reads no arguments and
// no settings; CURRENCY.DAT lives in the browser's storage for the page.
#include <string>

#include "console/fatal.hpp"
#include "shell/run.hpp"
#include "web/browser_console.hpp"

int main() {
  return web::RunInBrowser([](console::Screen& screen, std::string& fatal_message) {
    return console::RunToEnd(screen, shell::Run, fatal_message);
  });
}
