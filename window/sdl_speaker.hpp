// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker through SDL's audio: square waves queued on a device opened at the first sound
// and closed again a while after the last, so that an idle window has no audio thread awake.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace window {

class SdlSpeaker {
 public:
  SdlSpeaker() = default;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;
  ~SdlSpeaker() { Close(); }

  // A square wave of the frequency for the time; nothing where no sound device opens.
  void Play(double frequency_hz, double seconds);
  // The time (MonotonicMillis) at which Tick may close the device; 0 while it is closed.
  std::uint64_t Due() const { return device_ != 0 ? until_ : 0; }
  // Closes the device once its sounds have played and the linger has passed.
  void Tick(std::uint64_t now);
  void Close();

 private:
  bool Open();

  SDL_AudioDeviceID device_ = 0;
  bool failed_ = false;
  std::uint64_t until_ = 0;
};

}  // namespace window
