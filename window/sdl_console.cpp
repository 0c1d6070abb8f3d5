// SPDX-License-Identifier: GPL-2.0-or-later
#define SDL_MAIN_HANDLED
#include "window/sdl_console.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/fatal.hpp"
#include "console/screen.hpp"
#include "console/timer.hpp"
#include "picture/icon.hpp"
#include "picture/pixels.hpp"
#include "window/clock.hpp"
#include "window/sdl_keys.hpp"
#include "window/sdl_speaker.hpp"
#include "window/settings.hpp"
#include "window/x_connection.hpp"
#include "window/x_errors.hpp"

namespace window {
namespace {

constexpr Uint64 kBlinkMillis = picture::kCursorBlinkMillis;
constexpr auto kTypeAheadPauseMillis = static_cast<Uint64>(console::kTypeAheadPause.count());
using console::kBeepHz;
using console::kBeepSeconds;
using console::kTicksPerSecond;
// The smallest window: a quarter of the picture's rows still show as rows.
constexpr int kSmallestWidth = 320;
constexpr int kSmallestHeight = 200;
constexpr int kWindowIconSide = 64;
// The most window pixels sent in the X requests themselves (a megabyte); larger changes go through
// SDL's shared memory.
constexpr std::int64_t kSentPixels = std::int64_t{256} * 1024;

// SDL turns SIGINT and SIGTERM alike into its quit event; the signal is noted on the way, so that
// the run ends with 128 + its number, as on a terminal.
volatile std::sig_atomic_t g_quit_signal = 0;
void (*g_sdl_handlers[NSIG])(int) = {};
// Written to by the signal, so that a wait that sleeps on the X connection wakes for it too.
int g_signal_pipe[2] = {-1, -1};

void NoteSignal(int number) {
  g_quit_signal = number;
  if (g_signal_pipe[1] >= 0) {
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(g_signal_pipe[1], &byte, 1);
    errno = saved;
  }
  if (auto sdl = g_sdl_handlers[number]; sdl != nullptr && sdl != SIG_DFL && sdl != SIG_IGN) {
    sdl(number);
  }
}

void NoteSignalsBeforeSdl() {
  if (g_signal_pipe[0] < 0 && ::pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_signal_pipe[0] = g_signal_pipe[1] = -1;
  }
  for (int number : {SIGINT, SIGTERM}) g_sdl_handlers[number] = std::signal(number, NoteSignal);
}

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// Why no window can be opened, found before SDL is asked: without a display SDL falls back to a
// video driver that draws nowhere, and the program would wait at a menu nobody sees. A driver the
// user names in SDL_VIDEODRIVER is the user's choice.
std::string MissingDisplay() {
  if (IsSet("SDL_VIDEODRIVER") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) return {};
  return "neither DISPLAY nor WAYLAND_DISPLAY is set (run dorvantix in a terminal instead)";
}

// The one display system the environment names, which SDL is then held to: a display that
// cannot be reached ends the start instead of sending SDL on to drivers that draw nowhere (or
// that print their own complaints). Empty when the user named a driver or both are named.
std::string_view NamedDisplay() {
  if (IsSet("SDL_VIDEODRIVER") || IsSet("DISPLAY") == IsSet("WAYLAND_DISPLAY")) return {};
  return IsSet("DISPLAY") ? "x11" : "wayland";
}

std::string Unreachable(std::string_view driver, const char* error) {
  std::string why = driver == "x11" ? "the X display in DISPLAY" : "the Wayland display";
  return why.append(" cannot be reached (").append(error).append(")");
}

// The same once SDL has chosen its driver: one that draws nowhere means no display was reached.
std::string UnseenDriver() {
  if (IsSet("SDL_VIDEODRIVER")) return {};
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return "SDL has no video driver";
  if (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0) return {};
  return std::string("no display can be reached; SDL offers only its ") + driver + " video driver";
}

int QuitStatus() {
  return g_quit_signal != 0 ? 128 + g_quit_signal : kInterruptedStatus;
}

class WindowConsole : public console::KeySource, public console::Presenter, public console::Sound {
 public:
  WindowConsole() = default;
  WindowConsole(const WindowConsole&) = delete;
  WindowConsole& operator=(const WindowConsole&) = delete;
  ~WindowConsole() { Close(); }

  // False with the reason in Why() when no window can be opened.
  bool Open() {
    why_ = MissingDisplay();
    if (!why_.empty()) return false;
    // A program that waits for a key all day should not keep the screen saver away.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The picture is scaled on the processor and handed to the window system as it is: a 3D
    // renderer behind the window surface would wake threads of its own at every blink.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    UseComposeCache();
    ForgiveEventsToGoneWindows();
    const std::string_view named = NamedDisplay();
    if (!named.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, std::string(named).c_str());
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      why_ = named.empty() ? SDL_GetError() : Unreachable(named, SDL_GetError());
      return false;
    }
    initialised_ = true;
    why_ = UnseenDriver();
    if (!why_.empty()) return false;
    NoteSignalsBeforeSdl();
    settings_path_ = SettingsPath();
    if (settings_path_) settings_ = ReadSettings(*settings_path_);
    const SDL_Rect size = StartingSize();
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (settings_.full_screen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("DORVANTIX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                               size.h, flags);
    if (window_ != nullptr) {
      SDL_SetWindowMinimumSize(window_, kSmallestWidth, kSmallestHeight);
      SetIcon();
    }
    // The first frame follows at once; the window shows nothing of its own before it.
    if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
      why_ = SDL_GetError();
      return false;
    }
    x_.Attach(window_);
    return true;
  }

  const std::string& Why() const { return why_; }

  // The window system's icon (_NET_WM_ICON on X11) for the task bar and the window switcher, the
  // same picture as the desktop menu's.
  void SetIcon() {
    picture::Icon icon = picture::ScaledIcon(picture::DrawnIcon(), kWindowIconSide);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.rgba.data(), icon.side, icon.side, 32, icon.side * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }

  void Close() {
    speaker_.Close();
    if (source_ != nullptr) SDL_FreeSurface(source_);
    if (scaled_ != nullptr) SDL_FreeSurface(scaled_);
    x_.Detach();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    source_ = nullptr;
    scaled_ = nullptr;
    window_ = nullptr;
    if (initialised_) SDL_Quit();
    initialised_ = false;
  }

  console::KeyText Wait() override {
    for (;;) {
      if (!keys_.empty()) return TakeKey();
      SDL_Event event;
      const int timeout = MillisToNextTick();
      if (AwaitEvent(event, timeout)) Handle(event);
      Tick();
    }
  }

  console::Millis Now() override { return console::Millis{MonotonicMillis()}; }

  console::KeyText WaitUntil(console::Millis deadline) override {
    for (;;) {
      if (!keys_.empty()) return TakeKey();
      if (!WaitForEvents(deadline)) return {};
    }
  }

  void RestUntil(console::Millis deadline) override {
    while (WaitForEvents(deadline)) {
    }
  }

  void DiscardTypeAhead() override {
    const Uint64 until = MonotonicMillis() + kTypeAheadPauseMillis;
    for (Uint64 now = MonotonicMillis(); now < until; now = MonotonicMillis()) {
      SDL_Event event;
      const int left = static_cast<int>(until - now);
      const int timeout = MillisToNextTick();
      if (AwaitEvent(event, timeout < 0 ? left : std::min(left, timeout))) Handle(event);
      Tick();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Handle(event);
    keys_.clear();
  }

  void Present(const console::Frame& frame) override {
    // On the text screen only the cells that differ from the frame shown are drawn again, with
    // the cursor's old and new cells, and only the window pixels they touch are sent.
    const bool by_cells = shown_ && frame.mode == console::DisplayMode::TextScreen &&
                          frame_.mode == frame.mode && picture_.width == picture::kTextWidth;
    std::array<Span, console::kRows> spans{};
    if (by_cells) spans = ChangedSpans(frame);
    frame_ = frame;
    cursor_on_ = true;
    next_blink_ = MonotonicMillis() + kBlinkMillis;
    if (by_cells) {
      ShowSpans(spans);
    } else {
      picture::Render(frame_, true, picture_);
      converted_ = false;
      Show();
    }
    // Text input starts once the first frame is on the screen: asking the system for its input
    // method takes time that the first frame need not wait for, and nobody types before it.
    if (!text_input_) {
      SDL_StartTextInput();
      text_input_ = true;
    }
  }

  void Beep() override { speaker_.Play(kBeepHz, kBeepSeconds); }

  void Tone(double frequency_hz, double ticks) override {
    speaker_.Play(frequency_hz, ticks / kTicksPerSecond);
  }

 private:
  // Twice the picture's rows where the screen has room (the text's dots then whole pixels down),
  // one and a half or once where it has less.
  SDL_Rect StartingSize() const {
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    // Room for the window's frame and title.
    const int room_width = usable.w;
    const int room_height = usable.h - 64;
    SDL_Rect size{0, 0, 0, 0};
    for (const int height :
         {2 * picture::kPictureHeight, 3 * picture::kPictureHeight / 2, picture::kPictureHeight}) {
      const picture::Area area = picture::DisplayArea(4 * height, height, settings_.aspect);
      size.w = area.width;
      size.h = height;
      if (size.w <= room_width && size.h <= room_height) break;
    }
    return size;
  }

  void Save() {
    if (!settings_path_) return;
    if (const files::SaveOutcome outcome = WriteSettings(*settings_path_, settings_); !outcome) {
      // (void) on signal and the messages on stderr in this file: they have nowhere to report a
      // failure.
      (void)std::fprintf(stderr, "dorvantix-window: %s\n",
                         SettingsNotSaved(*settings_path_, outcome).c_str());
    }
  }

  void ToggleFullScreen() {
    settings_.full_screen = !settings_.full_screen;
    SDL_SetWindowFullscreen(window_, settings_.full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    Save();
    Show();
  }

  void ToggleAspect() {
    settings_.aspect = settings_.aspect == picture::Aspect::Monitor ? picture::Aspect::SquarePixels
                                                                    : picture::Aspect::Monitor;
    Save();
    Show();
  }

  // The window's own keys: Alt+Enter (as PC emulators have it) and F11 switch full screen,
  // Shift+F11 the picture's aspect. The program never sees them.
  bool WindowKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode symbol = key.keysym.sym;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    const bool aspect = symbol == SDLK_F11 && shift;
    const bool full_screen = (symbol == SDLK_F11 && !shift) ||
                             (alt && (symbol == SDLK_RETURN || symbol == SDLK_KP_ENTER));
    if (!full_screen && !aspect) return false;
    if (key.repeat == 0) full_screen ? ToggleFullScreen() : ToggleAspect();
    return true;
  }

  // Handles the events that come before the deadline, waiting for them; false once it has passed.
  bool WaitForEvents(console::Millis deadline) {
    const Uint64 now = MonotonicMillis();
    const auto until = static_cast<Uint64>(deadline.count());
    if (now >= until) return false;
    const int left = static_cast<int>(std::min<Uint64>(until - now, 60000));
    const int tick = MillisToNextTick();
    SDL_Event event;
    if (AwaitEvent(event, tick < 0 ? left : std::min(left, tick))) Handle(event);
    Tick();
    return true;
  }

  // Waits for the next event, up to timeout milliseconds (for ever when negative): true with the
  // event, false when the time has passed. On X11 the wait sleeps in poll on the connection and
  // the signal pipe, and SDL reads the connection only when it has something.
  bool AwaitEvent(SDL_Event& event, int timeout) {
    if (!x_.Attached()) {
      return (timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout)) != 0;
    }
    const Uint64 until = MonotonicMillis() + static_cast<Uint64>(std::max(timeout, 0));
    for (;;) {
      if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) return true;
      if (x_.EventsQueued()) {
        SDL_PumpEvents();
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
          return true;
        }
      }
      int left = -1;
      if (timeout >= 0) {
        const Uint64 now = MonotonicMillis();
        if (now >= until) return false;
        left = static_cast<int>(until - now);
      }
      pollfd ready[2] = {{x_.Descriptor(), POLLIN, 0}, {g_signal_pipe[0], POLLIN, 0}};
      const int count = ::poll(ready, g_signal_pipe[0] >= 0 ? 2 : 1, left);
      if (count == 0) return false;
      if (count > 0 && (ready[1].revents & POLLIN) != 0) {
        char bytes[16];
        while (::read(g_signal_pipe[0], bytes, sizeof bytes) > 0) {
        }
      }
      // What the server sent, or the signal SDL has noted, becomes SDL's events.
      SDL_PumpEvents();
    }
  }

  bool Blinking() const {
    return window_ != nullptr && frame_.mode == console::DisplayMode::TextScreen;
  }

  // Milliseconds until the cursor blinks or the audio device may close; -1 when neither is due.
  int MillisToNextTick() const {
    Uint64 due = 0;
    if (Blinking()) due = next_blink_;
    if (const Uint64 sound = speaker_.Due(); sound != 0)
      due = due == 0 ? sound : std::min(due, sound);
    if (due == 0) return -1;
    const Uint64 now = MonotonicMillis();
    return due <= now ? 0 : static_cast<int>(due - now);
  }

  void Tick() {
    const Uint64 now = MonotonicMillis();
    if (Blinking() && now >= next_blink_) {
      cursor_on_ = !cursor_on_;
      next_blink_ = now + kBlinkMillis;
      picture::RenderTextCell(frame_, frame_.cursor_row, frame_.cursor_column, cursor_on_,
                              picture_);
      const picture::Area cell =
          CellArea(frame_.cursor_row, frame_.cursor_column, frame_.cursor_column);
      ShowParts(&cell, 1);
    }
    speaker_.Tick(now);
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        throw console::Ended{QuitStatus()};
      case SDL_KEYDOWN: {
        if (WindowKey(event.key)) break;
        const KeyPress press = KeyOfPress(event.key.keysym.sym, event.key.keysym.mod);
        if (press.kind == KeyPress::Kind::Interrupt) throw console::Ended{kInterruptedStatus};
        if (press.kind == KeyPress::Kind::Key) keys_.push_back(press.key);
        break;
      }
      case SDL_TEXTINPUT:
        for (console::KeyText& key : KeysOfText(event.text.text)) keys_.push_back(std::move(key));
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw console::Ended{kInterruptedStatus};
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Show();
        }
        break;
      default:
        break;
    }
  }

  console::KeyText TakeKey() {
    if (keys_.empty()) return {};
    console::KeyText key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }

  // Whether the surface's pixels are four bytes with a byte a colour, which the scaler fills
  // directly.
  static bool ScalesInto(const SDL_Surface& surface) {
    const SDL_PixelFormat& format = *surface.format;
    return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0;
  }

  // The pixel format the scaler works in: the window surface's own where it can, so that showing
  // the picture only scales it.
  static Uint32 ScalingFormat(const SDL_Surface& surface) {
    return ScalesInto(surface) ? surface.format->format
                               : static_cast<Uint32>(SDL_PIXELFORMAT_XRGB8888);
  }

  bool Convert(const SDL_Surface& surface) {
    const Uint32 format = ScalingFormat(surface);
    if (source_ == nullptr || source_->format->format != format || source_->w != picture_.width) {
      if (source_ != nullptr) SDL_FreeSurface(source_);
      source_ = SDL_CreateRGBSurfaceWithFormat(0, picture_.width, picture_.height, 32, format);
      if (source_ == nullptr) return false;
      converted_ = false;
    }
    if (!converted_) {
      converted_ = SDL_ConvertPixels(picture_.width, picture_.height, SDL_PIXELFORMAT_RGB24,
                                     picture_.rgb.data(), picture_.width * 3, format,
                                     source_->pixels, source_->pitch) == 0;
    }
    return converted_;
  }

  static picture::PixelRows RowsOf(SDL_Surface& surface) {
    return {static_cast<std::uint8_t*>(surface.pixels), surface.w, surface.h,
            static_cast<std::size_t>(surface.pitch)};
  }

  // Where the picture goes in the surface, as pixels the scaler can fill: the surface's own, or
  // a surface of the picture's size that is then copied in. Null when neither can be had.
  SDL_Surface* Canvas(SDL_Surface& surface, const picture::Area& area, picture::PixelRows& rows) {
    if (ScalesInto(surface)) {
      rows = RowsOf(surface);
      rows.data +=
          static_cast<std::size_t>(area.y) * rows.pitch + static_cast<std::size_t>(area.x) * 4;
      rows.width = area.width;
      rows.height = area.height;
      return &surface;
    }
    if (scaled_ == nullptr || scaled_->w != area.width || scaled_->h != area.height) {
      if (scaled_ != nullptr) SDL_FreeSurface(scaled_);
      scaled_ =
          SDL_CreateRGBSurfaceWithFormat(0, area.width, area.height, 32, SDL_PIXELFORMAT_XRGB8888);
      if (scaled_ == nullptr) return nullptr;
    }
    rows = RowsOf(*scaled_);
    return scaled_;
  }

  // Scales the part (picture area coordinates) of the picture into the surface.
  bool Draw(SDL_Surface& surface, const picture::Area& area, const picture::Area& part) {
    picture::PixelRows rows;
    SDL_Surface* canvas = Canvas(surface, area, rows);
    if (canvas == nullptr) return false;
    if (!scaling_.Fits(source_->w, source_->h, rows.width, rows.height)) {
      scaling_ = picture::ScalingOf(source_->w, source_->h, rows.width, rows.height);
    }
    picture::ScaleSharp(RowsOf(*source_), rows, 4, part, scaling_);
    if (canvas != &surface) {
      SDL_Rect from{part.x, part.y, part.width, part.height};
      SDL_Rect to{area.x + part.x, area.y + part.y, part.width, part.height};
      SDL_BlitSurface(canvas, &from, &surface, &to);
    }
    return true;
  }

  bool Show() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || !Convert(*surface)) return false;
    const picture::Area area = picture::DisplayArea(surface->w, surface->h, settings_.aspect);
    // Black around the picture: bars above and below it, or to its left and right.
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    SDL_Rect bars[2] = {{0, 0, surface->w, area.y},
                        {0, area.y + area.height, surface->w, surface->h - area.y - area.height}};
    if (area.width < surface->w) {
      bars[0] = {0, 0, area.x, surface->h};
      bars[1] = {area.x + area.width, 0, surface->w - area.x - area.width, surface->h};
    }
    SDL_FillRects(surface, bars, 2, black);
    shown_ = false;
    if (area.width > 0 && area.height > 0 && !Draw(*surface, area, {0, 0, area.width, area.height}))
      return false;
    if (SDL_UpdateWindowSurface(window_) != 0) return false;
    shown_ = true;
    shown_surface_ = surface;
    shown_width_ = surface->w;
    shown_height_ = surface->h;
    return true;
  }

  // The columns first to last (from 1) of a row that are drawn again; none when first is 0.
  struct Span {
    int first = 0;
    int last = 0;
    void Add(int from, int to) {
      first = first == 0 ? from : std::min(first, from);
      last = std::max(last, to);
    }
  };

  // The cells of each row where the frame differs from the one shown, and the cursor's cells
  // when it moves or shows again.
  std::array<Span, console::kRows> ChangedSpans(const console::Frame& frame) const {
    std::array<Span, console::kRows> spans{};
    for (int row = 1; row <= console::kRows; ++row) {
      const console::Cell* was = &frame_.cells[console::CellIndex(row, 1)];
      const console::Cell* now = &frame.cells[console::CellIndex(row, 1)];
      int first = 0;
      while (first < console::kColumns && was[first] == now[first]) ++first;
      if (first == console::kColumns) continue;
      int last = console::kColumns - 1;
      while (was[last] == now[last]) --last;
      spans[static_cast<std::size_t>(row - 1)].Add(first + 1, last + 1);
    }
    const bool moved =
        frame.cursor_row != frame_.cursor_row || frame.cursor_column != frame_.cursor_column;
    if (moved || !cursor_on_) {
      spans[static_cast<std::size_t>(frame_.cursor_row - 1)].Add(frame_.cursor_column,
                                                                 frame_.cursor_column);
      spans[static_cast<std::size_t>(frame.cursor_row - 1)].Add(frame.cursor_column,
                                                                frame.cursor_column);
    }
    return spans;
  }

  static picture::Area CellArea(int row, int first, int last) {
    return {(first - 1) * picture::kCellWidth, (row - 1) * picture::kTextCellHeight,
            (last - first + 1) * picture::kCellWidth, picture::kTextCellHeight};
  }

  // Draws the spans' cells of frame_ into the picture and shows them; rows next to each other
  // are shown as one rectangle across the columns of both.
  void ShowSpans(const std::array<Span, console::kRows>& spans) {
    std::array<picture::Area, console::kRows> parts{};
    int count = 0;
    picture::Area* open = nullptr;
    for (int row = 1; row <= console::kRows; ++row) {
      const Span& span = spans[static_cast<std::size_t>(row - 1)];
      if (span.first == 0) {
        open = nullptr;
        continue;
      }
      for (int column = span.first; column <= span.last; ++column) {
        picture::RenderTextCell(frame_, row, column, true, picture_);
      }
      const picture::Area cells = CellArea(row, span.first, span.last);
      if (open == nullptr) {
        open = &parts[static_cast<std::size_t>(count++)];
        *open = cells;
        continue;
      }
      const int left = std::min(open->x, cells.x);
      const int right = std::max(open->x + open->width, cells.x + cells.width);
      *open = {left, open->y, right - left, open->height + cells.height};
    }
    if (count > 0) ShowParts(parts.data(), count);
  }

  // Shows parts of the picture again (picture coordinates, already drawn into picture_): only
  // the window pixels they touch are scaled and sent. The whole window is drawn instead when the
  // window's surface is not the one last drawn whole.
  bool ShowParts(const picture::Area* parts, int count) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || !shown_ || surface != shown_surface_ || surface->w != shown_width_ ||
        surface->h != shown_height_ || source_ == nullptr || !converted_ ||
        source_->w != picture_.width || source_->format->format != ScalingFormat(*surface)) {
      converted_ = false;
      return Show();
    }
    const picture::Area area = picture::DisplayArea(surface->w, surface->h, settings_.aspect);
    if (area.width <= 0 || area.height <= 0) return true;
    std::array<SDL_Rect, console::kRows> shown{};
    int rects = 0;
    for (int i = 0; i < count && rects < static_cast<int>(shown.size()); ++i) {
      const picture::Area& part = parts[i];
      const std::size_t first =
          (static_cast<std::size_t>(part.y) * static_cast<std::size_t>(picture_.width) +
           static_cast<std::size_t>(part.x)) *
          3;
      auto* target = static_cast<std::uint8_t*>(source_->pixels) +
                     static_cast<std::size_t>(part.y) * static_cast<std::size_t>(source_->pitch) +
                     static_cast<std::size_t>(part.x) * 4;
      SDL_ConvertPixels(part.width, part.height, SDL_PIXELFORMAT_RGB24, picture_.rgb.data() + first,
                        picture_.width * 3, source_->format->format, target, source_->pitch);
      const picture::Area touched =
          picture::TouchedArea(part, picture_.width, picture_.height, area.width, area.height);
      if (!Draw(*surface, area, touched)) return false;
      shown[static_cast<std::size_t>(rects++)] = {area.x + touched.x, area.y + touched.y,
                                                  touched.width, touched.height};
    }
    // A few cells go in the requests themselves, with no round trip; more through SDL's shared
    // memory.
    std::int64_t pixels = 0;
    for (int i = 0; i < rects; ++i) {
      pixels +=
          std::int64_t{shown[static_cast<std::size_t>(i)].w} * shown[static_cast<std::size_t>(i)].h;
    }
    if (pixels <= kSentPixels && x_.Send(*surface, shown.data(), rects)) return true;
    return SDL_UpdateWindowSurfaceRects(window_, shown.data(), rects) == 0;
  }

  std::string why_;
  bool initialised_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* source_ = nullptr;
  SDL_Surface* scaled_ = nullptr;
  bool converted_ = false;
  // The window surface last drawn whole, and its size then.
  bool shown_ = false;
  SDL_Surface* shown_surface_ = nullptr;
  int shown_width_ = 0;
  int shown_height_ = 0;
  picture::Scaling scaling_;
  bool text_input_ = false;
  std::optional<std::string> settings_path_;
  WindowSettings settings_;
  console::Frame frame_;
  picture::Picture picture_;
  bool cursor_on_ = true;
  Uint64 next_blink_ = 0;
  std::deque<console::KeyText> keys_;
  SdlSpeaker speaker_;
  XConnection x_;
};

}  // namespace

int RunInWindow(const std::function<int(console::Screen&)>& program) {
  // A message on a stderr whose reader has gone must not turn the exit status into SIGPIPE's.
  (void)std::signal(SIGPIPE, SIG_IGN);
  WindowConsole window;
  if (!window.Open()) {
    window.Close();
    (void)std::fprintf(stderr, "dorvantix-window: cannot open a window: %s\n",
                       window.Why().c_str());
    return kNoWindowStatus;
  }
  console::Screen screen(window, window, &window);
  std::string message;
  const int status = console::RunToEnd(screen, program, message);
  window.Close();
  if (!message.empty()) (void)std::fprintf(stderr, "dorvantix-window: %s\n", message.c_str());
  return status;
}

}  // namespace window
