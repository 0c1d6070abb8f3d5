// SPDX-License-Identifier: GPL-2.0-or-later
// The window edition as a person meets it: the time from fork() until the window is mapped, and
// until its first picture is on the screen, read back from the X server; whether that picture is
// the main menu as the model draws it; and the processor time of a run left waiting at the main
// menu and on the graphics page. Not a test; run on a display without a window manager
// (tests/window/under_xvfb.sh gives one).
//
// Usage: window_start_bench PROGRAM [--runs N] [--idle SECONDS]
//
// The top quarter of the window (the main menu's title box and heading) is polled through shared
// memory (MIT-SHM) as fast as the server answers; the first poll that finds a pixel that is not
// black sees the first frame. Those pixels are kept, and 150 ms later (less than the cursor's
// blink, which is further down anyway) the whole window is read: the first frame seen was the
// finished menu when both match the model's main menu, scaled as the window scales it. The runs
// share a settings and cache folder made fresh when the bench starts: the first run leaves
// libX11's compose cache there (for a user other than root: libX11 keeps none for root), the
// others find it, as a user's later starts do.
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/screen.hpp"
#include "picture/pixels.hpp"
#include "shell/run.hpp"

// Last: Xlib's macros (None, Bool) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;

double MillisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Keys typed ahead for the model, which is stopped at the first wait after them.
struct Typed {};
class TypedKeys : public console::KeySource {
 public:
  explicit TypedKeys(const std::vector<std::string>& keys) : keys_(keys.begin(), keys.end()) {}
  console::KeyText Wait() override {
    if (keys_.empty()) throw Typed{};
    return Take();
  }
  void DiscardTypeAhead() override { keys_.clear(); }
  console::Millis Now() override { return now_; }
  console::KeyText WaitUntil(console::Millis deadline) override {
    if (!keys_.empty()) return Take();
    now_ = std::max(now_, deadline);
    return {};
  }
  void RestUntil(console::Millis deadline) override { now_ = std::max(now_, deadline); }

 private:
  console::KeyText Take() {
    console::KeyText key = keys_.front();
    keys_.pop_front();
    return key;
  }
  std::deque<console::KeyText> keys_;
  console::Millis now_{0};
};

struct Silence : console::Sound {
  void Beep() override {}
  void Tone(double, double) override {}
};

// The frame the model shows after the keys: what the window must show.
console::Frame ModelFrame(const std::vector<std::string>& keys) {
  TypedKeys typed(keys);
  Silence silence;
  console::Screen screen(typed, silence);
  try {
    shell::Run(screen);
  } catch (const Typed&) {
  }
  return screen.CurrentFrame();
}

// A window's pixels from its top, read through shared memory, as 32-bit words in the server's
// format (Xvfb keeps depth 24 in 32 bits).
class Capture {
 public:
  Capture(Display* display, Window window, int width, int height)
      : display_(display), window_(window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    image_ = XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth),
                             ZPixmap, nullptr, &info_, static_cast<unsigned>(width),
                             static_cast<unsigned>(height));
    info_.shmid = shmget(IPC_PRIVATE, Size(), IPC_CREAT | 0600);
    info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
    info_.readOnly = False;
    XShmAttach(display, &info_);
    XSync(display, False);
    shmctl(info_.shmid, IPC_RMID, nullptr);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  ~Capture() {
    XShmDetach(display_, &info_);
    XSync(display_, False);
    shmdt(info_.shmaddr);
    image_->data = nullptr;
    XDestroyImage(image_);
  }

  bool Readable() const { return image_->bits_per_pixel == 32 && image_->byte_order == LSBFirst; }
  bool Take() { return XShmGetImage(display_, window_, image_, 0, 0, AllPlanes) != 0; }
  bool AnyInk() const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(image_->data);
    return std::any_of(bytes, bytes + Size(), [](unsigned char byte) { return byte != 0; });
  }
  // Row by row from the top, the colour bits of each pixel alone.
  std::vector<std::uint32_t> Words() const {
    const unsigned long colour = image_->red_mask | image_->green_mask | image_->blue_mask;
    std::vector<std::uint32_t> words(static_cast<std::size_t>(image_->width) *
                                     static_cast<std::size_t>(image_->height));
    for (int y = 0; y < image_->height; ++y) {
      std::memcpy(&words[static_cast<std::size_t>(y) * static_cast<std::size_t>(image_->width)],
                  image_->data + static_cast<std::ptrdiff_t>(y) * image_->bytes_per_line,
                  static_cast<std::size_t>(image_->width) * sizeof(std::uint32_t));
    }
    for (std::uint32_t& word : words) word &= static_cast<std::uint32_t>(colour);
    return words;
  }
  std::uint32_t Word(picture::Rgb colour) const {
    return Channel(colour.red, image_->red_mask) | Channel(colour.green, image_->green_mask) |
           Channel(colour.blue, image_->blue_mask);
  }

 private:
  std::size_t Size() const {
    return static_cast<std::size_t>(image_->bytes_per_line) *
           static_cast<std::size_t>(image_->height);
  }
  static std::uint32_t Channel(std::uint8_t value, unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<std::uint32_t>((value & mask) << shift);
  }

  Display* display_;
  Window window_;
  XImage* image_ = nullptr;
  XShmSegmentInfo info_{};
};

// The window's words when it shows the frame: the picture scaled into the largest 4:3 area
// centred in the window, black around it; with the cursor on and off, as it blinks.
struct Expected {
  std::vector<std::uint32_t> on;
  std::vector<std::uint32_t> off;
  // The first words of shown (a band from the window's top, or the whole window) are the frame's.
  bool Match(const std::vector<std::uint32_t>& shown) const {
    return std::equal(shown.begin(), shown.end(), on.begin()) ||
           std::equal(shown.begin(), shown.end(), off.begin());
  }
};

std::vector<std::uint32_t> WindowWords(const Capture& format, const picture::Picture& picture,
                                       int width, int height) {
  const picture::Area area = picture::DisplayArea(width, height, picture::Aspect::Monitor);
  const std::vector<std::uint8_t> scaled = picture::ScaledRgb(picture, area.width, area.height);
  std::vector<std::uint32_t> words(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height));
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(area.width) +
                              static_cast<std::size_t>(x)) *
                             3;
      words[static_cast<std::size_t>(area.y + y) * static_cast<std::size_t>(width) +
            static_cast<std::size_t>(area.x + x)] =
          format.Word({scaled[at], scaled[at + 1], scaled[at + 2]});
    }
  }
  return words;
}

Expected ExpectedWindow(const Capture& format, const console::Frame& frame, int width, int height) {
  return {WindowWords(format, picture::Render(frame, true), width, height),
          WindowWords(format, picture::Render(frame, false), width, height)};
}

int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

// The program started, with its window once it is mapped.
struct Started {
  pid_t child = 0;
  Window window = 0;
  int width = 0;
  int height = 0;
  Clock::time_point start;
  double mapped = -1;
};

Started Start(Display* display, const char* program, const std::string& config) {
  Started started;
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, True);
  started.start = Clock::now();
  started.child = fork();
  if (started.child == 0) {
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_CACHE_HOME", config.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  while (started.window == 0 && MillisSince(started.start) < 10000) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && started.window == 0) {
        started.mapped = MillisSince(started.start);
        started.window = event.xmap.window;
      }
    }
    if (started.window == 0) {
      pollfd wait{ConnectionNumber(display), POLLIN, 0};
      poll(&wait, 1, 10);
    }
  }
  XSelectInput(display, root, NoEventMask);
  XWindowAttributes attributes{};
  if (started.window != 0 && XGetWindowAttributes(display, started.window, &attributes) != 0) {
    started.width = attributes.width;
    started.height = attributes.height;
  }
  return started;
}

void Stop(const Started& started) {
  kill(started.child, SIGTERM);
  waitpid(started.child, nullptr, 0);
}

struct Run {
  double mapped = -1;
  double shown = -1;
  double poll = 0;  // the slowest poll after the window was mapped: the uncertainty of shown
  bool menu = false;
};

Run Once(Display* display, const char* program, const std::string& config,
         const console::Frame& menu) {
  const Started started = Start(display, program, config);
  Run run;
  run.mapped = started.mapped;
  if (started.width > 0) {
    const int band = started.height / 4;
    Capture top(display, started.window, started.width, band);
    while (MillisSince(started.start) < 10000) {
      const double before = MillisSince(started.start);
      const bool taken = top.Take();
      const double after = MillisSince(started.start);
      run.poll = std::max(run.poll, after - before);
      if (taken && top.AnyInk()) {
        run.shown = after;
        break;
      }
    }
    const std::vector<std::uint32_t> first = top.Words();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Capture whole(display, started.window, started.width, started.height);
    const Expected expected = ExpectedWindow(whole, menu, started.width, started.height);
    run.menu =
        run.shown >= 0 && expected.Match(first) && whole.Take() && expected.Match(whole.Words());
  }
  Stop(started);
  return run;
}

// What the program has used so far, all its threads together.
struct Use {
  double ticks = 0;      // utime + stime of /proc/<pid>/stat
  double on_cpu_ns = 0;  // the time on a processor of /proc/<pid>/task/*/schedstat
  double wakeups = 0;    // voluntary_ctxt_switches of /proc/<pid>/task/*/status
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Use UseOf(pid_t pid) {
  Use use;
  const std::filesystem::path process = "/proc/" + std::to_string(pid);
  // utime and stime are the 14th and 15th fields, counted on from the program's name, which ends
  // at the last ')' and may hold blanks.
  const std::string stat = ReadFile(process / "stat");
  const std::size_t name_end = stat.rfind(')');
  if (name_end != std::string::npos) {
    std::istringstream fields(stat.substr(name_end + 1));
    std::string field;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14 || i == 15) use.ticks += std::strtod(field.c_str(), nullptr);
    }
  }
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(process / "task", error)) {
    use.on_cpu_ns += std::strtod(ReadFile(task.path() / "schedstat").c_str(), nullptr);
    const std::string status = ReadFile(task.path() / "status");
    const std::size_t at = status.find("\nvoluntary_ctxt_switches:");
    if (at != std::string::npos) use.wakeups += std::strtod(status.c_str() + at + 25, nullptr);
  }
  return use;
}

// Reads the whole window until it shows the frame; false after ten seconds.
bool AwaitWindow(Display* display, const Started& started, const console::Frame& frame) {
  Capture whole(display, started.window, started.width, started.height);
  const Expected expected = ExpectedWindow(whole, frame, started.width, started.height);
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < until) {
    if (whole.Take() && expected.Match(whole.Words())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

struct Idle {
  bool reached = false;
  Use before;
  Use after;
};

Idle IdleFor(Display* display, const Started& started, const console::Frame& frame, int seconds) {
  Idle idle;
  idle.reached = AwaitWindow(display, started, frame);
  if (!idle.reached) return idle;
  idle.before = UseOf(started.child);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  idle.after = UseOf(started.child);
  return idle;
}

// One line of the report: a label, a figure, and where there is an aim, whether it was met.
void Line(const char* label, const std::string& figure, const char* aim = nullptr,
          bool met = true) {
  if (aim == nullptr) {
    std::printf("%-40s %s\n", label, figure.c_str());
  } else {
    std::printf("%-40s %-36s aim %s: %s\n", label, figure.c_str(), aim, met ? "met" : "MISSED");
  }
}

std::string Format(const char* format, double a, double b = 0, double c = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

void Times(const char* label, std::vector<double> samples) {
  if (samples.empty()) return Line(label, "no run");
  std::sort(samples.begin(), samples.end());
  Line(label, Format("median %.1f ms, min %.1f ms, max %.1f ms", samples[samples.size() / 2],
                     samples.front(), samples.back()));
}

// The idle lines of one place; the aims: at most on_cpu_aim_ms on a processor and, where
// ticks_aim, no tick either (the kernel counts a tick for the task it finds running, so a little
// work may show as a tick or not).
void IdleLines(const char* label, const Idle& idle, int seconds, double on_cpu_aim_ms,
               const char* on_cpu_aim, bool ticks_aim) {
  if (!idle.reached) return Line(label, "not reached");
  const double ticks = idle.after.ticks - idle.before.ticks;
  const double on_cpu_ms = (idle.after.on_cpu_ns - idle.before.on_cpu_ns) / 1e6;
  const double ms_per_tick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  Line(label, Format("%.0f ms (%.0f ticks)", ticks * ms_per_tick, ticks), ticks_aim ? "0" : nullptr,
       ticks == 0);
  Line("  time on a processor (schedstat)",
       Format("%.3f ms, %.3f %% of one", on_cpu_ms, on_cpu_ms / (seconds * 10.0)), on_cpu_aim,
       on_cpu_ms <= on_cpu_aim_ms);
  Line("  wake-ups, all threads", Format("%.0f", idle.after.wakeups - idle.before.wakeups));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_start_bench PROGRAM [--runs N] [--idle SECONDS]\n");
    return 2;
  }
  int runs = 20;
  int seconds = 10;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--idle") == 0) seconds = std::max(1, std::atoi(argv[i + 1]));
  }
  Display* display = XOpenDisplay(nullptr);
  int xtest = 0;
  if (display == nullptr || XShmQueryExtension(display) == False ||
      XTestQueryExtension(display, &xtest, &xtest, &xtest, &xtest) == False) {
    std::fprintf(stderr, "window_start_bench: no X server with MIT-SHM and XTEST\n");
    return 2;
  }
  XSetErrorHandler(IgnoreError);
  char config[] = "/tmp/window_start_bench_XXXXXX";
  if (mkdtemp(config) == nullptr) return 2;
  const console::Frame menu = ModelFrame({});
  const console::Frame page = ModelFrame({"a"});

  std::vector<double> mapped;
  std::vector<double> shown;
  std::vector<double> polls;
  int as_menu = 0;
  int failed = 0;
  for (int i = 0; i < runs; ++i) {
    const Run run = Once(display, argv[1], config, menu);
    if (run.mapped < 0 || run.shown < 0) {
      ++failed;
      continue;
    }
    mapped.push_back(run.mapped);
    shown.push_back(run.shown);
    polls.push_back(run.poll);
    if (run.menu) ++as_menu;
  }

  // One more run, left waiting: at the main menu, its cursor blinking, then on the graphics page.
  const Started held = Start(display, argv[1], config);
  Idle at_menu;
  Idle on_page;
  if (held.width > 0) {
    at_menu = IdleFor(display, held, menu, seconds);
    XSetInputFocus(display, held.window, RevertToParent, CurrentTime);
    const KeyCode a = XKeysymToKeycode(display, 'a');
    XTestFakeKeyEvent(display, a, True, CurrentTime);
    XTestFakeKeyEvent(display, a, False, CurrentTime);
    XSync(display, False);
    on_page = IdleFor(display, held, page, seconds);
  }
  Stop(held);
  std::filesystem::remove_all(config);

  const Screen* screen = DefaultScreenOfDisplay(display);
  std::printf("window edition: %s\n", argv[1]);
  std::printf("X server %d x %d, window %d x %d, %d runs, idle %d s\n\n", WidthOfScreen(screen),
              HeightOfScreen(screen), held.width, held.height, runs, seconds);
  Times("window mapped", mapped);
  Times("first frame on the screen", shown);
  Times("slowest poll of a run", polls);
  Line("first frame the whole main menu",
       Format("%.0f of %.0f runs", as_menu, static_cast<double>(shown.size())), "all",
       as_menu == runs);
  if (failed > 0) Line("no frame seen", Format("%.0f runs", failed));
  const std::string at_menu_label = "idle " + std::to_string(seconds) + " s at the main menu";
  const std::string on_page_label = "idle " + std::to_string(seconds) + " s on the graphics page";
  // The blink draws one cell four times a second: under a thousandth of a processor.
  IdleLines(at_menu_label.c_str(), at_menu, seconds, seconds * 1.0, "< 0.1 %", false);
  IdleLines(on_page_label.c_str(), on_page, seconds, 0.0, "0", true);
  XCloseDisplay(display);
  return failed == 0 && at_menu.reached && on_page.reached ? 0 : 1;
}
