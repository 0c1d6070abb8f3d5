// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/sdl_speaker.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

#include "window/clock.hpp"
#include "window/quiet_sound.hpp"

namespace window {
namespace {

// The audio device stays open a while after a sound, so that the tones of a held cursor key do
// not each wait for it to open; then it closes, and with it the audio thread that would keep an
// idle program awake.
constexpr Uint64 kAudioLingerMillis = 1000;
constexpr int kSampleRate = 44100;
constexpr Sint16 kAmplitude = 4000;
// Sounds queued beyond this are dropped rather than heard long after their keys.
constexpr double kMostQueuedSeconds = 0.5;

}  // namespace

bool SdlSpeaker::Open() {
  if (device_ != 0) return true;
  if (failed_) return false;
  QuietSoundLibraries();
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failed_ = true;
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    // No sound device: the program runs on in silence.
    failed_ = true;
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

// A square wave, as the PC speaker gives it.
void SdlSpeaker::Play(double frequency_hz, double seconds) {
  if (frequency_hz <= 0 || seconds <= 0 || !Open()) return;
  const Uint32 queued = SDL_GetQueuedAudioSize(device_);
  if (queued > static_cast<Uint32>(kMostQueuedSeconds * kSampleRate * sizeof(Sint16))) return;
  const auto count = static_cast<std::size_t>(std::lround(seconds * kSampleRate));
  std::vector<Sint16> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double phase = std::fmod(static_cast<double>(i) * frequency_hz / kSampleRate, 1.0);
    samples[i] = phase < 0.5 ? kAmplitude : static_cast<Sint16>(-kAmplitude);
  }
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(count * sizeof(Sint16)));
  const Uint64 playing_millis =
      (queued / sizeof(Sint16) + count) * 1000 / static_cast<Uint64>(kSampleRate);
  until_ = MonotonicMillis() + playing_millis + kAudioLingerMillis;
}

void SdlSpeaker::Tick(std::uint64_t now) {
  if (device_ == 0 || now < until_) return;
  if (SDL_GetQueuedAudioSize(device_) == 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  } else {
    // A device that plays slower than it should: look again later, not at once.
    until_ = now + 100;
  }
}

void SdlSpeaker::Close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

}  // namespace window
