// SPDX-License-Identifier: GPL-2.0-or-later
// The window of a program the caller started, found on the X server: for the window's tests and
// the window's benchmark alike, so nothing here uses GoogleTest. Include it after the other
// headers: Xlib's macros (None, Bool) would clash with names in them.
#pragma once

#include <sys/types.h>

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

}  // namespace x_window
