// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/x_connection.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <dlfcn.h>

#include <initializer_list>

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
  int (*select_input)(Display*, Window, long) = nullptr;
};

// libXi's calls, where SDL loaded it; null without.
struct Xi {
  XIEventMask* (*get_selected_events)(Display*, Window, int*) = nullptr;
  int (*select_events)(Display*, Window, XIEventMask*, int) = nullptr;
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
        Find(x11, "XFlush", found.flush) && Find(x11, "XFree", found.free) &&
        Find(x11, "XSelectInput", found.select_input);
    return all ? &found : nullptr;
  }();
  return calls;
}

const Xi* InputCalls() {
  static const Xi* calls = []() -> const Xi* {
    static Xi found;
    void* xi = ::dlopen("libXi.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (xi == nullptr) return nullptr;
    const bool all = Find(xi, "XIGetSelectedEvents", found.get_selected_events) &&
                     Find(xi, "XISelectEvents", found.select_events);
    return all ? &found : nullptr;
  }();
  return calls;
}

// Takes the events out of the connection's XInput 2 selection on the window, for the devices
// the selection names.
void Deselect(const Xlib& x, Display* display, Window window, std::initializer_list<int> events) {
  const Xi* xi = InputCalls();
  if (xi == nullptr) return;
  int count = 0;
  XIEventMask* masks = xi->get_selected_events(display, window, &count);
  if (masks == nullptr) return;
  bool changed = false;
  for (int i = 0; i < count; ++i) {
    XIEventMask& mask = masks[i];
    for (const int event : events) {
      if (event >= mask.mask_len * 8) continue;
      unsigned char& byte = mask.mask[event / 8];
      const auto bit = static_cast<unsigned char>(1U << (event % 8));
      if ((byte & bit) != 0) {
        byte = static_cast<unsigned char>(byte & ~bit);
        changed = true;
      }
    }
  }
  if (changed) xi->select_events(display, window, masks, count);
  x.free(masks);
}

// SDL selects events that the program has no use for and that would wake it while it waits for
// a key, though nothing it shows changes: every change of a property of the root window (SDL
// watches for a colour profile there; the window manager changes the root's properties whenever
// any window on the desktop is raised, focused, opened or closed), the mouse's every move and
// button anywhere on the screen (XInput 2 raw events, which SDL reads only for a relative mouse
// mode) and its moves over the window. The program takes keys only; the events of the window
// that the keys, its drawing, its size, full screen and focus need stay selected (keys, exposure,
// structure, focus, keymap, the window's own properties); the window manager's messages (its
// pings, the close) are client messages, which come unselected.
void DropUnneededSelections(const Xlib& x, Display* display, Window window, long window_mask) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes root_attributes{};
  if (x.get_window_attributes(display, root, &root_attributes) != 0 &&
      (root_attributes.your_event_mask & PropertyChangeMask) != 0) {
    x.select_input(display, root, root_attributes.your_event_mask & ~PropertyChangeMask);
  }
  Deselect(x, display, root,
           {XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease, XI_RawMotion,
            XI_RawTouchBegin, XI_RawTouchUpdate, XI_RawTouchEnd});
  if ((window_mask & PointerMotionMask) != 0) {
    x.select_input(display, window, window_mask & ~PointerMotionMask);
  }
  Deselect(x, display, window, {XI_Motion});
  x.flush(display);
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
  DropUnneededSelections(*x, info.info.x11.display, info.info.x11.window,
                         attributes.your_event_mask);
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
