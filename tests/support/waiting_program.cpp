// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/waiting_program.hpp"

#include <fstream>
#include <string>

namespace testing_support {

// Reads Linux's /proc to tell whether a process sleeps in a poll without a time limit and has
// blocked since an earlier count. A count that cannot be read is -1.
long TimesBlocked(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const std::string key = "voluntary_ctxt_switches:";
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

bool WaitsForAKey(pid_t pid, long blocked_before) {
#if defined(__x86_64__)
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, fds, count, timeout;
  syscall >> number >> fds >> count >> timeout;
  // On x86-64 system call 7 is poll, and 0xffffffff is its timeout of -1. A running process shows
  // no number here, so it does not match.
  return number == "7" && timeout == "0xffffffff" && TimesBlocked(pid) > blocked_before;
#else
  static_cast<void>(pid);
  static_cast<void>(blocked_before);
  return false;
#endif
}

}  // namespace testing_support
