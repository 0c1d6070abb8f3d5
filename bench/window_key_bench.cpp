// SPDX-License-Identifier: GPL-2.0-or-later
// window_key_bench: the time from a key typed (XTest) to the window's change reaching the X server
// (XDamage), for the window edition and, in the same run, for a bare SDL2 program (bare_sdl); and
// the window edition's wake-ups while its cursor blinks. See bench/README.md.
//
//   window_key_bench [--keys N] [--idle S] <path-to-dorvantix-window>
//
// Run it under Xvfb with a window manager (tests/window/under_xvfb.sh, WINDOW_MANAGER=openbox):
// the window edition is measured at the size it starts at, then full screen (F11) at the screen's
// size.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include "tests/support/x_window.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "window_key_bench: %s\n", why.c_str());
  std::exit(1);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Minimum(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

// One program with a window, started for the bench and ended with it.
class Program {
 public:
  Program(Display* display, const std::string& path, const fs::path& home) : display_(display) {
    pid_ = fork();
    if (pid_ < 0) Fail("fork failed");
    if (pid_ == 0) {
      setenv("SDL_VIDEODRIVER", "x11", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
      setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
      if (chdir(home.c_str()) != 0) _exit(126);
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (window_ == 0 && Clock::now() < until) {
      window_ = x_window::FindWindow(display_, pid_, DefaultRootWindow(display_));
      if (window_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (window_ == 0) Fail("no window from " + path);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    int error = 0;
    if (!XDamageQueryExtension(display_, &damage_event_, &error)) Fail("no XDamage");
    damage_ = XDamageCreate(display_, window_, XDamageReportRawRectangles);
    XSync(display_, False);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() {
    XDamageDestroy(display_, damage_);
    XSync(display_, False);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  pid_t pid() const { return pid_; }

  // The keyboard's focus to the window, once a window manager has framed it.
  void Focus() {
    XRaiseWindow(display_, window_);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
  }

  void Size(int& width, int& height) const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window_, &attributes);
    width = attributes.width;
    height = attributes.height;
  }

  // Takes the damage reports for ms milliseconds, and returns the largest area reported; counts
  // the reports into `reports` where given.
  long Quiet(int ms, long* reports = nullptr) {
    long largest = 0;
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
      while (XPending(display_) > 0) {
        const long area = Next();
        if (area > 0 && reports != nullptr) ++*reports;
        largest = std::max(largest, area);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return largest;
  }

  // Types the key, then waits for a damage report larger than `smallest` pixels: the time in ms.
  double KeyToDamage(KeySym symbol, long smallest) {
    const KeyCode code = XKeysymToKeycode(display_, symbol);
    const Clock::time_point start = Clock::now();
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
    const auto until = start + std::chrono::seconds(5);
    while (Clock::now() < until) {
      if (XPending(display_) == 0) {
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        poll(&connection, 1, 100);
        continue;
      }
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != damage_event_ + XDamageNotify) continue;
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      if (long{damage.area.width} * damage.area.height > smallest) {
        return Millis(Clock::now() - start).count();
      }
    }
    Fail("a key brought no change of the window");
  }

  // Voluntary context switches of all the program's threads.
  long WakeUps() const {
    long total = 0;
    const fs::path tasks = "/proc/" + std::to_string(pid_) + "/task";
    std::error_code error;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
      std::ifstream status(task.path() / "status");
      for (std::string line; std::getline(status, line);) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::atol(line.c_str() + 24);
      }
    }
    return total;
  }

 private:
  long Next() {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != damage_event_ + XDamageNotify) return 0;
    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
    return long{damage.area.width} * damage.area.height;
  }

  Display* display_;
  pid_t pid_ = -1;
  Window window_ = 0;
  int damage_event_ = 0;
  Damage damage_ = 0;
};

// The picker's highlight moved down and up in turn: each key's time.
std::vector<double> Highlights(Program& program, int keys, long smallest) {
  std::vector<double> times;
  for (int i = 0; i < keys; ++i) {
    times.push_back(program.KeyToDamage(i % 2 == 0 ? XK_Down : XK_Up, smallest));
    // The frame's other parts and the key's tone go by before the next key.
    program.Quiet(40);
  }
  return times;
}

void Report(const char* label, const std::vector<double>& times) {
  std::printf("%-44s median %6.2f ms  min %6.2f ms\n", label, Median(times), Minimum(times));
}

}  // namespace

int main(int argc, char** argv) {
  int keys = 40;
  int idle = 10;
  std::string program_path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--keys" || arg == "--idle") && i + 1 < argc) {
      (arg == "--keys" ? keys : idle) = std::max(1, std::atoi(argv[++i]));
    } else if (program_path.empty() && !arg.empty() && arg[0] != '-') {
      program_path = arg;
    } else {
      Fail("usage: window_key_bench [--keys N] [--idle S] <path-to-dorvantix-window>");
    }
  }
  if (program_path.empty()) Fail("usage: window_key_bench [--keys N] <path-to-dorvantix-window>");
  // The programs run in a folder of their own.
  program_path = fs::absolute(program_path).string();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) Fail("no X display: run it under Xvfb (tests/window/under_xvfb.sh)");
  XSetErrorHandler(IgnoreError);
  const fs::path home =
      fs::temp_directory_path() / ("window-key-bench-" + std::to_string(getpid()));
  fs::create_directories(home);
  const int screen_width = DisplayWidth(display, DefaultScreen(display));
  const int screen_height = DisplayHeight(display, DefaultScreen(display));
  // WINDOW_MANAGER, as under_xvfb.sh is given it, says that one is to be waited for.
  const char* manager = std::getenv("WINDOW_MANAGER");
  const bool managed = manager != nullptr && manager[0] != '\0';
  if (managed && !x_window::ManagerFrames(display, std::chrono::seconds(20))) {
    Fail(std::string("the window manager ") + manager + " frames no window");
  }
  std::printf("window_key_bench: %s, X screen %d x %d, %s, %d keys each\n\n", program_path.c_str(),
              screen_width, screen_height,
              managed ? (std::string("window manager ") + manager).c_str() : "no window manager",
              keys);

  std::vector<double> bare;
  {
    Program anchor(display, DORVANTIX_BARE_SDL, home);
    anchor.Quiet(500);
    anchor.Focus();
    anchor.Quiet(100);
    for (int i = 0; i < keys; ++i) {
      bare.push_back(anchor.KeyToDamage(XK_a, 0));
      anchor.Quiet(40);
    }
  }
  Report("bare SDL2, 640 x 400, key to frame", bare);

  {
    Program window(display, program_path, home);
    window.Quiet(1000);
    window.Focus();
    // The window manager's answers to the raise go by before the idle time is counted.
    window.Quiet(1000);
    int width = 0;
    int height = 0;
    window.Size(width, height);
    // A blink redraws one cell; a moved highlight many.
    const auto smallest = [](int w, int h) { return 4L * (w / 80 + 2) * (h / 25 + 2); };
    // Idle at the main menu, the cursor blinking: each blink sends its cell, one damage report.
    // Each blink is due a quarter second after the one before was drawn, so 10 s hold 39 or 40.
    const long before = window.WakeUps();
    long blinks = 0;
    window.Quiet(idle * 1000, &blinks);
    const long wakeups = window.WakeUps() - before;
    std::printf("%-44s %ld in %d s, %ld blinks drawn: %.2f a blink\n",
                "idle at the main menu: wake-ups", wakeups, idle, blinks,
                blinks > 0 ? static_cast<double>(wakeups) / static_cast<double>(blinks) : 0.0);

    window.KeyToDamage(XK_i, smallest(width, height));
    window.Quiet(300);
    window.KeyToDamage(XK_1, smallest(width, height));
    window.Quiet(300);
    const std::vector<double> windowed = Highlights(window, keys, smallest(width, height));
    const std::string label =
        "window " + std::to_string(width) + " x " + std::to_string(height) + ", picker highlight";
    Report(label.c_str(), windowed);
    std::printf("%-44s %.2f\n", "  / bare SDL2 (medians)", Median(windowed) / Median(bare));

    window.KeyToDamage(XK_F11, smallest(width, height));
    window.Quiet(1000);
    window.Size(width, height);
    const std::vector<double> full = Highlights(window, keys, smallest(width, height));
    const std::string full_label = "full screen " + std::to_string(width) + " x " +
                                   std::to_string(height) + ", picker highlight";
    Report(full_label.c_str(), full);
    std::printf("%-44s %.2f\n", "  / bare SDL2 (medians)", Median(full) / Median(bare));
    std::printf("%-44s %.2f\n", "  / the window's (medians)", Median(full) / Median(windowed));
  }
  fs::remove_all(home);
  XCloseDisplay(display);
  return 0;
}
