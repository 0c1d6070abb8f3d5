// SPDX-License-Identifier: GPL-2.0-or-later
// The PC's timer: its chip counts at 1193180 Hz, and the clock ticks once every 65536 counts,
// about 18.2 times a second. Tones last whole ticks of that clock.
#pragma once

namespace console {

inline constexpr double kTimerHz = 1193180.0;
inline constexpr double kTicksPerSecond = kTimerHz / 65536.0;

}  // namespace console
