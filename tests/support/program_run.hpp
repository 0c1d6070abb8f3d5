// SPDX-License-Identifier: GPL-2.0-or-later
// The whole program run headless on scripted keys: what a test compares a real terminal's or
// window's screen with.
#pragma once

#include <vector>

#include "console/screen.hpp"
#include "support/fakes.hpp"

namespace testing_support {

// Every frame the program presented until the keys ran out or it ended, in order; the last one is
// what it shows then.
std::vector<console::Frame> FramesOfRun(ScriptedKeys& keys);

}  // namespace testing_support
