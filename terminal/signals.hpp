// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal edition's signals. A signal never acts in its handler: its number goes down a pipe
// that every wait for input watches, and the one thread acts on it there (a resize, Ctrl-Z, the
// end of the run). A crash gives the user a usable terminal back before the program dies, with
// only async-signal-safe calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace terminal {

// Opens the pipe, keeps the shell's terminal modes for a crash, and catches the signals of a run
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT, and every other one whose default
// ends the process but SIGPIPE and SIGXFSZ); false, with why, when the pipe cannot be made.
// Called before curses starts, so that curses keeps its own handlers out.
bool CatchSignals(std::string& error);
// What a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) writes to the terminal, after putting
// the shell's modes back, before the signal takes its course.
void RestoreOnCrash(std::string_view restore);
// Every handler back to its default, the pipe closed.
void ReleaseSignals();

// The end of the pipe that a wait watches.
int SignalPipe();
// The signals caught since the last call, in order.
std::vector<int> CaughtSignals();
// Stops the program as Ctrl-Z asks; returns once the shell's fg has continued it.
void StopHere();

}  // namespace terminal
