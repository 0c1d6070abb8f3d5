// SPDX-License-Identifier: GPL-2.0-or-later
// The window of a program the caller started, found on the X server: for the window's tests and
// the window's benchmark alike, so nothing here uses GoogleTest. Include it after the other
// headers: Xlib's macros (None, Bool) would clash with names in them.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace x_window {

// The process's window below parent: the viewable one whose _NET_WM_PID is the process's; 0
// while there is none.
inline Window FindWindow(Display* display, pid_t pid, Window parent) {
  Window root = 0;
  Window up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) return 0;
  Window found = 0;
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  for (unsigned i = 0; i < count && found == 0; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr) {
      const auto owner = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
      XWindowAttributes attributes{};
      if (owner == pid && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        found = children[i];
      }
      XFree(data);
    }
    if (found == 0) found = FindWindow(display, pid, children[i]);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Whether a window manager frames and shows windows within the patience: a window of the caller's
// own is mapped and watched for up to a second, then given up and another one tried. A manager
// names itself before it takes windows in, and a window mapped in between may never show.
inline bool ManagerFrames(Display* display, std::chrono::milliseconds patience) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + patience;
  bool framed = false;
  while (!framed && Clock::now() < until) {
    const Window probe =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(display, probe);
    XSync(display, False);
    const auto given_up = std::min(until, Clock::now() + std::chrono::seconds(1));
    while (!framed && Clock::now() < given_up) {
      Window root = 0;
      Window parent = 0;
      Window* children = nullptr;
      unsigned count = 0;
      XWindowAttributes attributes{};
      framed = XQueryTree(display, probe, &root, &parent, &children, &count) != 0 &&
               parent != root && XGetWindowAttributes(display, probe, &attributes) != 0 &&
               attributes.map_state == IsViewable;
      if (children != nullptr) XFree(children);
      if (!framed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
  }
  return framed;
}

}  // namespace x_window
