// SPDX-License-Identifier: GPL-2.0-or-later
// The start-up anchor of dorvantix_bench: a bare ncurses program that draws a boxed menu with a
// prompt and waits for keys, as the terminal edition's main menu does; j asks "Are you sure ?"
// and y then ends it. It links the same libraries the terminal edition does (ncursesw, a dynamic
// libstdc++).
#include <curses.h>

#include <clocale>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  const char* const items[] = {"a} Greek Alphabet",  "b} Copper Wire", "c} Base Values",
                               "d} Control Codes",   "e} ASCII Codes", "f} Extended Codes",
                               "g} Metric Prefixes", "i} Conversions", "j} Exit"};
  WINDOW* menu = newwin(13, 40, 3, 20);
  box(menu, 0, 0);
  mvwaddstr(menu, 1, 14, "MAIN MENU");
  int row = 3;
  for (const char* item : items) mvwaddstr(menu, row++, 4, item);
  wnoutrefresh(stdscr);
  wnoutrefresh(menu);
  mvaddstr(17, 0, "Your selection -- >> ");
  wnoutrefresh(stdscr);
  doupdate();
  for (int key = getch(); key != ERR; key = getch()) {
    if (key == 'j') {
      mvaddstr(19, 0, "Are you sure ? ");
      refresh();
    } else if (key == 'y') {
      break;
    }
  }
  delwin(menu);
  endwin();
  return 0;
}
