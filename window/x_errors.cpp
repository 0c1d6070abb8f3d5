// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/x_errors.hpp"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <cstdlib>

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler g_previous = nullptr;

extern "C" int ForgiveOrPass(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return g_previous != nullptr ? g_previous(display, error) : 0;
}

}  // namespace

namespace window {

void ForgiveEventsToGoneWindows() {
  static bool done = false;
  if (done || std::getenv("DISPLAY") == nullptr) return;
  done = true;
  // The libX11 that SDL loads for its X11 driver is this one copy. Its handler goes in before SDL
  // starts, because SDL keeps the handler it finds and puts that one back before it closes the
  // display, which is when the server's answer to a late wake-up is read.
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr) return;
  void* symbol = ::dlsym(x11, "XSetErrorHandler");
  if (symbol == nullptr) return;
  g_previous = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(symbol)(&ForgiveOrPass);
}

}  // namespace window
