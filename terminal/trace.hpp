// SPDX-License-Identifier: GPL-2.0-or-later
// The trace a user can send with a report: the terminal's bytes in and out with their times, what
// the program decided about the terminal, and the keys it decoded, one line an event, in a file
// named by DORVANTIX_TRACE. Off unless asked for; every place that traces tests ActiveTrace() and
// does nothing more when it is null.
#pragma once

#include <string>
#include <string_view>

namespace terminal {

class Trace {
 public:
  // Takes the open file.
  explicit Trace(int fd);
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // One event of bytes: "out" (to the terminal), "in" (from it), "key" (a key decoded).
  // Allocates nothing: the crash's restore writes from a signal handler.
  void Bytes(std::string_view kind, std::string_view bytes);
  // What the program decided about the terminal: a name and its value.
  void Decision(std::string_view name, std::string_view value);

 private:
  int fd_;
  long long start_microseconds_;
};

// The trace being written, or nullptr.
Trace* ActiveTrace();
// Starts the trace in the file DORVANTIX_TRACE names, if it names one. The file is made new, for
// the user alone (it holds what was typed), never through a symbolic link nor over a file that
// exists; false, with the reason, when it cannot be, and the program then runs without a trace.
bool StartTraceFromEnvironment(std::string& error);
void StopTrace();

// One event's line as Bytes writes it: the seconds since the trace began (six decimals), the kind,
// the length, the bytes in quotes with \", \\ and \xHH for every byte outside printable ASCII:
//   12.345678 out 6 "\x1b[7;5H"
std::string TraceLine(long long microseconds, std::string_view kind, std::string_view bytes);
// A decision's line: 0.000120 terminfo colours "256"
std::string DecisionLine(long long microseconds, std::string_view name, std::string_view value);

}  // namespace terminal
