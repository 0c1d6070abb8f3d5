// SPDX-License-Identifier: GPL-2.0-or-later
// What a test that drives the real program on a pseudo-terminal reads of the program's state, so
// that it types the next key when the program waits for one, as a person would, and never after
// a fixed time that a busy machine overruns.
#pragma once

#include <sys/types.h>

namespace testing_support {

// Whether WaitsForAKey can tell here: its system call is read for x86_64's poll.
#if defined(__x86_64__)
inline constexpr bool kSeesWaits = true;
#else
inline constexpr bool kSeesWaits = false;
#endif

// How often the process has blocked so far (its voluntary context switches); -1 when unknown.
long TimesBlocked(pid_t pid);
// True when the process waits for a key with no deadline, as the program does at every menu,
// prompt and pause (blocked in poll without a timeout), and has blocked anew since it had blocked
// blocked_before times: it is not still in the wait that the bytes sent since will end. False
// where that cannot be read (without kSeesWaits the caller waits by time instead).
bool WaitsForAKey(pid_t pid, long blocked_before);

}  // namespace testing_support
