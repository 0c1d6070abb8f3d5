// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/program_run.hpp"

#include "shell/run.hpp"

namespace testing_support {

// Runs the program with a FrameLog as presenter; running out of keys throws out of shell::Run, and
// the frames logged so far remain.
std::vector<console::Frame> FramesOfRun(ScriptedKeys& keys) {
  SoundLog sound;
  FrameLog frames;
  console::Screen screen(keys, sound, &frames);
  try {
    shell::Run(screen);
  } catch (const ScriptExhausted&) {
  }
  return frames.frames;
}

}  // namespace testing_support
