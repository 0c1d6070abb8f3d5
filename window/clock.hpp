// SPDX-License-Identifier: GPL-2.0-or-later
// The window's clock: whole milliseconds of CLOCK_MONOTONIC, the clock poll's timeouts run on.
//
// The waits sleep in poll for the milliseconds left to the next blink. SDL's own ticks (SDL 2.26)
// read a millisecond ahead for part of every second (the nanoseconds are subtracted and divided
// apart, so a negative difference rounds up) and run on CLOCK_MONOTONIC_RAW: a deadline set on
// them could still lie ahead when poll's timeout ends, and the wait would sleep again for that
// last millisecond, a second wake-up for one blink. Counted down on the clock poll keeps and
// rounded down, a deadline has always passed when poll returns.
#pragma once

#include <time.h>

#include <cstdint>

namespace window {

inline std::uint64_t MonotonicMillis() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

}  // namespace window
