// SPDX-License-Identifier: GPL-2.0-or-later
// The window's X connection where SDL draws through X11: what the window's waits sleep on, and
// small parts of the window sent without waiting for the server's answer.
//
// SDL's own wait reads the connection a dozen times each time it wakes, and SDL sends every
// change of the window with a round trip to the server after it: a blink of the cursor would wake
// the program twice. Here a wait sleeps in poll on the connection alone and lets SDL read it only
// when the server has sent something; a blink is sent in the request itself, and the server's
// answer, if any, is read at the next wake-up. The events SDL selects that the program has no
// use for (the root window's properties, the mouse) are taken out of the selection, so that
// nothing else on the desktop wakes it.
#pragma once

#include <SDL.h>

namespace window {

class XConnection {
 public:
  XConnection() = default;
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;
  ~XConnection() { Detach(); }

  // Takes the window's X display, window and visual from SDL and drops the selections the
  // program does not need; false (and nothing changes) when SDL draws it some other way or
  // libX11 lacks what is needed.
  bool Attach(SDL_Window* window);
  void Detach();
  bool Attached() const { return display_ != nullptr; }

  // The connection's file descriptor.
  int Descriptor() const;
  // Whether Xlib holds events already read from the connection.
  bool EventsQueued() const;
  // Sends the rectangles of a surface of the window's size, four bytes a pixel in the visual's
  // order, as the window's pixels; false when they cannot be sent this way.
  bool Send(const SDL_Surface& surface, const SDL_Rect* rects, int count);

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
  void* visual_ = nullptr;
  void* gc_ = nullptr;
  int depth_ = 0;
};

}  // namespace window
