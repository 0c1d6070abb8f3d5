// SPDX-License-Identifier: GPL-2.0-or-later
// The sound libraries that SDL loads report each failure on stderr themselves: without a sound
// device, ALSA alone prints eight lines when the first tone opens the default device. The window
// edition runs on in silence then, and says nothing about it.
#pragma once

namespace window {

// Turns off those libraries' own messages; call before SDL's audio starts. Their failures still
// reach SDL, which reports none of them.
void QuietSoundLibraries();

}  // namespace window
