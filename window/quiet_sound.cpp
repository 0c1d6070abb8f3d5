// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/quiet_sound.hpp"

#include <dlfcn.h>

namespace {

extern "C" {
// ALSA's and JACK's message hooks, as their headers declare them.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using JackMessageHandler = void (*)(const char* message);

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void IgnoreJackMessage(const char*) {}
}

// The library as SDL will load it: dlopen hands back the one copy a process has. It stays loaded,
// so that the hook set here is the one SDL's use of it finds.
template <typename Setter, typename Handler>
void SetHook(const char* library, const char* setter, Handler handler) {
  void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return;
  if (void* symbol = ::dlsym(handle, setter)) reinterpret_cast<Setter>(symbol)(handler);
}

}  // namespace

namespace window {

void QuietSoundLibraries() {
  static bool done = false;
  if (done) return;
  done = true;
  SetHook<int (*)(AlsaErrorHandler)>("libasound.so.2", "snd_lib_error_set_handler",
                                     &IgnoreAlsaMessage);
  SetHook<void (*)(JackMessageHandler)>("libjack.so.0", "jack_set_error_function",
                                        &IgnoreJackMessage);
  SetHook<void (*)(JackMessageHandler)>("libjack.so.0", "jack_set_info_function",
                                        &IgnoreJackMessage);
}

}  // namespace window
