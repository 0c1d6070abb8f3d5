// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up of the window edition as a person sees it: the time from fork() until the window is
// mapped, and until its first picture is on the screen, read back from the X server. Not a test;
// run on a display without a window manager (tests/window/under_xvfb.sh gives one).
//
// Usage: window_start_bench PROGRAM [--runs N]
//
// The top quarter of the window (the main menu's title box and heading) is polled through shared
// memory (MIT-SHM) as fast as the server answers; the first poll that finds a pixel that is not
// black sees the first frame. Each run then waits 150 ms (less than the cursor's blink, which
// is further down anyway) and checks that the band still shows exactly that picture: the first
// frame shown was the finished menu, not a part of it. The runs share a settings and cache folder
// made fresh when the bench starts: the first run leaves libX11's compose cache there (for a user
// other than root: libX11 keeps none for root), the others find it, as a user's later starts do.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Run {
  double mapped = -1;
  double shown = -1;
  double poll = 0;  // the slowest poll after the window was mapped: the uncertainty of shown
  bool stable = false;
};

// A window's pixels, read through shared memory.
class Capture {
 public:
  Capture(Display* display, Window window, int width, int height) : display_(display) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    image_ = XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth),
                             ZPixmap, nullptr, &info_, static_cast<unsigned>(width),
                             static_cast<unsigned>(height));
    info_.shmid = shmget(
        IPC_PRIVATE,
        static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(image_->height),
        IPC_CREAT | 0600);
    info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
    info_.readOnly = False;
    XShmAttach(display, &info_);
    XSync(display, False);
    shmctl(info_.shmid, IPC_RMID, nullptr);
    window_ = window;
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

  bool Take() { return XShmGetImage(display_, window_, image_, 0, 0, AllPlanes) != 0; }
  bool AnyInk() const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(image_->data);
    const std::size_t size =
        static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(image_->height);
    return std::any_of(bytes, bytes + size, [](unsigned char byte) { return byte != 0; });
  }
  std::vector<char> Pixels() const {
    return {image_->data,
            image_->data + static_cast<std::ptrdiff_t>(image_->bytes_per_line) * image_->height};
  }

 private:
  Display* display_;
  Window window_ = 0;
  XImage* image_ = nullptr;
  XShmSegmentInfo info_{};
};

int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

Run Once(Display* display, const char* program, const std::string& config) {
  Run run;
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, True);
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_CACHE_HOME", config.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  Window window = 0;
  int width = 0;
  int height = 0;
  while (window == 0 && MillisSince(start) < 10000) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && window == 0) {
        run.mapped = MillisSince(start);
        window = event.xmap.window;
      }
    }
    if (window == 0) {
      pollfd wait{ConnectionNumber(display), POLLIN, 0};
      poll(&wait, 1, 10);
    }
  }
  XSelectInput(display, root, NoEventMask);
  XWindowAttributes attributes{};
  if (window != 0 && XGetWindowAttributes(display, window, &attributes) != 0) {
    width = attributes.width;
    height = attributes.height;
  }
  if (width > 0) {
    Capture capture(display, window, width, height / 4);
    while (MillisSince(start) < 10000) {
      const double before = MillisSince(start);
      const bool taken = capture.Take();
      const double after = MillisSince(start);
      run.poll = std::max(run.poll, after - before);
      if (taken && capture.AnyInk()) {
        run.shown = after;
        break;
      }
    }
    const std::vector<char> first = capture.Pixels();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    run.stable = capture.Take() && capture.Pixels() == first;
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  return run;
}

void Report(const char* what, std::vector<double> samples) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  std::printf("%-34s median %6.1f ms, min %6.1f ms, max %6.1f ms (%zu runs)\n", what,
              samples[samples.size() / 2], samples.front(), samples.back(), samples.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_start_bench PROGRAM [--runs N]\n");
    return 2;
  }
  int runs = 20;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || XShmQueryExtension(display) == False) {
    std::fprintf(stderr, "window_start_bench: no X server with MIT-SHM\n");
    return 2;
  }
  XSetErrorHandler(IgnoreError);
  char config[] = "/tmp/window_start_bench_XXXXXX";
  if (mkdtemp(config) == nullptr) return 2;
  std::vector<double> mapped;
  std::vector<double> shown;
  std::vector<double> polls;
  int unstable = 0;
  int failed = 0;
  for (int i = 0; i < runs; ++i) {
    const Run run = Once(display, argv[1], config);
    if (run.mapped < 0 || run.shown < 0) {
      ++failed;
      continue;
    }
    mapped.push_back(run.mapped);
    shown.push_back(run.shown);
    polls.push_back(run.poll);
    if (!run.stable) ++unstable;
  }
  std::string remove = "rm -rf ";
  std::system(remove.append(config).c_str());
  Report("window mapped", mapped);
  Report("first frame on the screen", shown);
  Report("slowest poll of a run", polls);
  std::printf("first frame later changed: %d runs; no frame seen: %d runs\n", unstable, failed);
  XCloseDisplay(display);
  return failed == 0 ? 0 : 1;
}
