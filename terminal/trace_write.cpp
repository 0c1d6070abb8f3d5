// SPDX-License-Identifier: GPL-2.0-or-later
// Every write of the terminal edition, curses' own among them, passes here: with a trace on, what
// goes to the terminal is traced as the terminal gets it, byte for byte. Linked into the program
// itself, so that the libraries' writes resolve to it; without a trace, one test of a pointer.
#include <sys/syscall.h>
#include <unistd.h>

#include <string_view>

#include "terminal/trace.hpp"

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  const long written = syscall(SYS_write, fd, data, size);
  if (terminal::Trace* trace = terminal::ActiveTrace();
      trace != nullptr && fd == STDOUT_FILENO && written > 0) {
    trace->Bytes("out",
                 std::string_view(static_cast<const char*>(data), static_cast<size_t>(written)));
  }
  return written;
}
