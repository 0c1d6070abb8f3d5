// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/signals.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace terminal {
namespace {

// Read end first, write end second, both -1 while closed. Global because a handler receives
// nothing but the signal number.
int g_signal_pipe[2] = {-1, -1};

void OnSignal(int number) {
  // The write may change errno under interrupted code that has yet to read its own.
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(number);
  // The pipe is non-blocking: when full, the byte is dropped rather than the handler hanging.
  [[maybe_unused]] const ssize_t written = write(g_signal_pipe[1], &byte, 1);
  errno = saved;
}

// What a crash needs to give the user a usable terminal back.
termios g_shell_modes{};
bool g_have_shell_modes = false;
// Filled ahead of time, since a crash handler cannot safely allocate.
std::array<char, 256> g_restore_sequence{};
std::size_t g_restore_length = 0;

void OnCrash(int number) {
  if (g_have_shell_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_modes);
  [[maybe_unused]] const ssize_t written =
      write(STDOUT_FILENO, g_restore_sequence.data(), g_restore_length);
  // (void) on signal and raise in this file: there is nothing left to do if they fail.
  (void)signal(number, SIG_DFL);
  (void)raise(number);
}

void SetHandler(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes resume; poll still fails with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(number, &action, nullptr);
}

constexpr std::array kHandledSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT};
// Every other signal whose default ends the process ends the run the same way, through the
// restore: the limits (SIGXCPU), timers, the users' and the system's own. Not SIGPIPE, ignored
// for stderr's sake, nor SIGXFSZ, ignored so that a save too large fails as an error.
constexpr std::array kEndingSignals{
    SIGXCPU,   SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGPWR, SIGSYS, SIGTRAP, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr std::array kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Each signal a run catches and acts on at its waits; the real-time ones as well, whose numbers
// the C library decides at run time.
template <typename Action>
void ForEachCaught(Action action) {
  for (int number : kHandledSignals) action(number);
  for (int number : kEndingSignals) action(number);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) action(number);
}

}  // namespace

bool CatchSignals(std::string& error) {
  if (pipe2(g_signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("cannot set up signal handling: ") + std::strerror(errno);
    return false;
  }
  g_have_shell_modes = tcgetattr(STDIN_FILENO, &g_shell_modes) == 0;
  ForEachCaught([](int number) { SetHandler(number, OnSignal); });
  return true;
}

void RestoreOnCrash(std::string_view restore) {
  // Anything past 256 bytes is cut off.
  g_restore_length = std::min(restore.size(), g_restore_sequence.size());
  std::memcpy(g_restore_sequence.data(), restore.data(), g_restore_length);
  for (int number : kCrashSignals) SetHandler(number, OnCrash);
}

void ReleaseSignals() {
  ForEachCaught([](int number) { SetHandler(number, SIG_DFL); });
  for (int number : kCrashSignals) SetHandler(number, SIG_DFL);
  for (int& end : g_signal_pipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

int SignalPipe() {
  return g_signal_pipe[0];
}

std::vector<int> CaughtSignals() {
  std::vector<int> caught;
  unsigned char buffer[64];
  for (;;) {
    // An empty pipe gives -1 at once, ending the loop; bytes 28 and 20 become {28, 20}.
    const ssize_t n = read(g_signal_pipe[0], buffer, sizeof buffer);
    if (n <= 0) break;
    caught.insert(caught.end(), buffer, buffer + n);
  }
  return caught;
}

void StopHere() {
  SetHandler(SIGTSTP, SIG_DFL);
  (void)raise(SIGTSTP);
  SetHandler(SIGTSTP, OnSignal);
}

}  // namespace terminal
