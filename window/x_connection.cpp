// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/x_connection.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace window {
namespace {

// libX11's calls, from the one copy that SDL's X11 driver loaded: the window edition does not
// link it, so that it starts where only Wayland is.
struct Xlib {
  int (*connection_number)(Display*) = nullptr;
  int (*events_queued)(Display*, int) = nullptr;
  GC (*create_gc)(Display*, Drawable, unsigned long, XGCValues*) = nullptr;
  int (*free_gc)(Display*, GC) = nullptr;
  Status (*get_window_attributes)(Display*, Window, XWindowAttributes*) = nullptr;
  XImage* (*create_image)(Display*, Visual*, unsigned, int, int, char*, unsigned, unsigned, int,
                          int) = nullptr;
  int (*put_image)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned,
                   unsigned) = nullptr;
  int (*flush)(Display*) = nullptr;
  int (*free)(void*) = nullptr;
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

const Xlib* Calls() {
  static const Xlib* calls = []() -> const Xlib* {
    static Xlib found;
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (x11 == nullptr) return nullptr;
    const bool all =
        Find(x11, "XConnectionNumber", found.connection_number) &&
        Find(x11, "XEventsQueued", found.events_queued) &&
        Find(x11, "XCreateGC", found.create_gc) && Find(x11, "XFreeGC", found.free_gc) &&
        Find(x11, "XGetWindowAttributes", found.get_window_attributes) &&
        Find(x11, "XCreateImage", found.create_image) && Find(x11, "XPutImage", found.put_image) &&
        Find(x11, "XFlush", found.flush) && Find(x11, "XFree", found.free);
    return all ? &found : nullptr;
  }();
  return calls;
}

Display* DisplayOf(void* display) {
  return static_cast<Display*>(display);
}

}  // namespace

bool XConnection::Attach(SDL_Window* window) {
  Detach();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  const Xlib* x = Calls();
  if (x == nullptr) return false;
  XWindowAttributes attributes{};
  if (x->get_window_attributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) {
    return false;
  }
  GC gc = x->create_gc(info.info.x11.display, info.info.x11.window, 0, nullptr);
  if (gc == nullptr) return false;
  display_ = info.info.x11.display;
  window_ = info.info.x11.window;
  visual_ = attributes.visual;
  depth_ = attributes.depth;
  gc_ = gc;
  return true;
}

void XConnection::Detach() {
  if (display_ != nullptr && gc_ != nullptr)
    Calls()->free_gc(DisplayOf(display_), static_cast<GC>(gc_));
  display_ = nullptr;
  gc_ = nullptr;
}

int XConnection::Descriptor() const {
  return Calls()->connection_number(DisplayOf(display_));
}

bool XConnection::EventsQueued() const {
  return Calls()->events_queued(DisplayOf(display_), QueuedAlready) > 0;
}

bool XConnection::Send(const SDL_Surface& surface, const SDL_Rect* rects, int count) {
  if (display_ == nullptr || surface.format->BytesPerPixel != 4 || depth_ < 24) return false;
  const Xlib* x = Calls();
  XImage* image = x->create_image(
      DisplayOf(display_), static_cast<Visual*>(visual_), static_cast<unsigned>(depth_), ZPixmap, 0,
      static_cast<char*>(surface.pixels), static_cast<unsigned>(surface.w),
      static_cast<unsigned>(surface.h), 32, surface.pitch);
  if (image == nullptr) return false;
  // The surface's pixels are words in the processor's order, as SDL's own image of them says.
  image->byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& rect = rects[i];
    if (rect.w <= 0 || rect.h <= 0) continue;
    x->put_image(DisplayOf(display_), window_, static_cast<GC>(gc_), image, rect.x, rect.y, rect.x,
                 rect.y, static_cast<unsigned>(rect.w), static_cast<unsigned>(rect.h));
  }
  // The image is the surface's; only the description goes.
  image->data = nullptr;
  x->free(image);
  x->flush(DisplayOf(display_));
  return true;
}

}  // namespace window
