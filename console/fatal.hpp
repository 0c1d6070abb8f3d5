// SPDX-License-Identifier: GPL-2.0-or-later
// How a run of the program ends, the same in every edition. There are four ends, and RunToEnd
// turns each into the exit status:
// - the screens end by themselves (the exit confirmed): the program's status, 0;
// - FatalError: a run-time error that no screen handles. Any operation raises it as Fatal, no
//   screen catches it, and it unwinds to RunToEnd, which shows the fatal-error display; status
//   kFatalExitStatus, and the edition leaves the message on stderr once the screen is given back;
// - Ended: the platform's key source ends the run at once (a signal, a closed terminal, a closed
//   window, Ctrl-C in the window), also while the fatal-error display waits; its status, no
//   display;
// - any other exception is a fault of the program or of the machine (memory exhausted): no
//   display, status kUnexpectedErrorStatus, its text on stderr.
// The editions restore their terminal or close their window after RunToEnd on every one of them.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace console {

class Screen;

// The messages of the run-time errors that the program's operations can raise.
namespace message {
inline constexpr std::string_view OutOfData = "Out of DATA";
inline constexpr std::string_view IllegalFunctionCall = "Illegal function call";
inline constexpr std::string_view Overflow = "Overflow";
inline constexpr std::string_view OutOfMemory = "Out of memory";
inline constexpr std::string_view SubscriptOutOfRange = "Subscript out of range";
inline constexpr std::string_view DivisionByZero = "Division by zero";
inline constexpr std::string_view OutOfStringSpace = "Out of string space";
inline constexpr std::string_view BadFileNameOrNumber = "Bad file name or number";
inline constexpr std::string_view FileNotFound = "File not found";
inline constexpr std::string_view DeviceIoError = "Device I/O error";
inline constexpr std::string_view DiskFull = "Disk full";
inline constexpr std::string_view InputPastEndOfFile = "Input past end of file";
inline constexpr std::string_view BadFileName = "Bad file name";
inline constexpr std::string_view TooManyFiles = "Too many files";
inline constexpr std::string_view PermissionDenied = "Permission denied";
inline constexpr std::string_view DiskNotReady = "Disk not ready";
inline constexpr std::string_view DiskMediaError = "Disk-media error";
inline constexpr std::string_view PathFileAccessError = "Path/File access error";
inline constexpr std::string_view PathNotFound = "Path not found";
}  // namespace message

// A fatal run-time error on its way to the display: the message and the place it arose.
class Fatal : public std::runtime_error {
 public:
  Fatal(std::string_view message, std::string_view place)
      : std::runtime_error(std::string(message)), message_(message), place_(place) {}
  const std::string& Message() const { return message_; }
  // The message followed by the place, as the display shows it.
  std::string Description() const { return message_ + " in " + place_; }

 private:
  std::string message_;
  std::string place_;
};

// Raised by a platform key source when the run must end at once (a signal, a closed terminal).
struct Ended {
  int status;
};

// Does not return: the error unwinds to RunToEnd, which shows the display.
[[noreturn]] inline void FatalError(std::string_view message, std::string_view place) {
  throw Fatal(message, place);
}

// The exit status of a run ended by a fatal error.
inline constexpr int kFatalExitStatus = 1;
// The exit status of a run ended by an exception other than the two above.
inline constexpr int kUnexpectedErrorStatus = 70;

// The fatal-error display: the message with its place, "Hit any key to return to system", a short
// pause, the type-ahead dropped, one key awaited. Returns the exit status.
int ShowFatalError(Screen& screen, const Fatal& error);

// Runs the program on the screen to whichever of the ends above comes; returns the exit status.
// After a fatal error or a fault, message holds the one line the edition leaves on stderr once
// it has given the screen back (set before the fatal-error display waits); it stays empty
// otherwise.
int RunToEnd(Screen& screen, const std::function<int(Screen&)>& program, std::string& message);

}  // namespace console
