// SPDX-License-Identifier: GPL-2.0-or-later
// The window edition as a user meets it, on an X server (Xvfb): keys typed through XTest, the
// window's pixels read back and compared, cell by cell, with the glyphs the model holds; its
// sounds recorded by SDL's disk audio driver.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "console/glyphs.hpp"
#include "console/keys.hpp"
#include "picture/pixels.hpp"
#include "shell/run.hpp"
#include "support/fakes.hpp"

// Last: Xlib's macros (None, Bool) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "support/x_window.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Long enough for a loaded machine; a passing test never waits this long.
constexpr auto kPatience = std::chrono::seconds(20);

struct Key {
  KeySym symbol;
  std::string text;  // the key text the program receives
};

const Key kRight{XK_Right, console::ExtendedKey(console::scan::kRight)};
const Key kDown{XK_Down, console::ExtendedKey(console::scan::kDown)};
const Key kEnter{XK_Return, "\r"};
Key Letter(char c) {
  return {static_cast<KeySym>(c), std::string(1, c)};
}

// The frame the model shows after the keys: what the window should show.
console::Frame ModelFrame(const std::vector<Key>& keys) {
  testing_support::Console console;
  for (const Key& key : keys) console.keys.Type(key.text);
  try {
    shell::Run(console.screen);
  } catch (const testing_support::ScriptExhausted&) {
  }
  return console.screen.CurrentFrame();
}

// The window's pixels, as read back.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<picture::Rgb> pixels;  // width x height, empty when unreadable
  picture::Rgb At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

std::string Describe(picture::Rgb colour) {
  std::string text = std::to_string(colour.red);
  text.append(",").append(std::to_string(colour.green));
  text.append(",").append(std::to_string(colour.blue));
  return text;
}

// The first window pixel that differs from the frame's picture shown at the aspect: the largest
// area of that aspect centred in the window, the picture scaled into it, black around it. Empty
// when there is none.
std::string PictureDifference(const Shot& shot, const picture::Picture& picture,
                              picture::Aspect aspect) {
  const picture::Area area = picture::DisplayArea(shot.width, shot.height, aspect);
  const std::vector<std::uint8_t> scaled = picture::ScaledRgb(picture, area.width, area.height);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const bool inside =
          x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
      picture::Rgb want;
      if (inside) {
        const std::size_t at =
            (static_cast<std::size_t>(y - area.y) * static_cast<std::size_t>(area.width) +
             static_cast<std::size_t>(x - area.x)) *
            3;
        want = {scaled[at], scaled[at + 1], scaled[at + 2]};
      }
      if (shot.At(x, y) != want) {
        std::string where = "window pixel ";
        where.append(std::to_string(x)).append(",").append(std::to_string(y));
        where.append(" of ").append(std::to_string(shot.width)).append(" x ");
        where.append(std::to_string(shot.height)).append(": ").append(Describe(shot.At(x, y)));
        return where.append(" where ").append(Describe(want)).append(" belongs");
      }
    }
  }
  return {};
}

// The frame as the window shows it; the cursor blinks, so its cell may show the underline or not.
std::string FrameDifference(const Shot& shot, const console::Frame& frame, picture::Aspect aspect) {
  const std::string with_cursor = PictureDifference(shot, picture::Render(frame, true), aspect);
  if (with_cursor.empty() || frame.mode == console::DisplayMode::GraphicsPage) return with_cursor;
  return PictureDifference(shot, picture::Render(frame, false), aspect).empty() ? "" : with_cursor;
}

// A recorded sound: where it starts and how long it lasts in samples, and its frequency.
struct Heard {
  std::size_t first = 0;
  std::size_t length = 0;
  double hz = 0;
};

Heard Listen(const std::vector<std::int16_t>& samples) {
  Heard heard;
  std::size_t last = 0;
  std::size_t changes = 0;
  bool started = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    if (!started) heard.first = i;
    if (started && (samples[i] > 0) != (samples[last] > 0)) ++changes;
    started = true;
    last = i;
  }
  if (!started) return heard;
  heard.length = last - heard.first + 1;
  // Two sign changes a period.
  heard.hz = (static_cast<double>(changes) + 1) / 2 * 44100.0 / static_cast<double>(heard.length);
  return heard;
}

// A window caught half-way through a change cannot be read for a moment: a shot then fails and
// is taken again.
int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X server: run this under Xvfb (under_xvfb.sh)";
    XSetErrorHandler(IgnoreError);
    directory_ = fs::temp_directory_path() / "window_test_";
    directory_ += std::to_string(getpid());
    fs::create_directories(directory_);
    audio_file_ = directory_ / "sound.raw";
  }

  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (display_ != nullptr) XCloseDisplay(display_);
    fs::remove_all(directory_);
  }

  void Start() {
    window_ = 0;
    child_ = fork();
    if (child_ == 0) {
      if (chdir(directory_.c_str()) != 0) _exit(126);
      setenv("SDL_VIDEODRIVER", "x11", 1);
      setenv("SDL_AUDIODRIVER", "disk", 1);
      setenv("SDL_DISKAUDIOFILE", audio_file_.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (directory_ / "config").c_str(), 1);
      setenv("XDG_CACHE_HOME", (directory_ / "cache").c_str(), 1);
      // SDL and Xlib keep some memory until the process ends; the leaks to find are not theirs.
      std::string sanitizer = getenv("ASAN_OPTIONS") != nullptr ? getenv("ASAN_OPTIONS") : "";
      setenv("ASAN_OPTIONS", sanitizer.append(":detect_leaks=0").c_str(), 1);
      execl(DORVANTIX_WINDOW, DORVANTIX_WINDOW, static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(child_, 0);
    const auto until = Clock::now() + kPatience;
    while (window_ == 0 && Clock::now() < until) {
      window_ = x_window::FindWindow(display_, child_, DefaultRootWindow(display_));
      if (window_ == 0) std::this_thread::sleep_for(milliseconds(20));
    }
    if (window_ == 0) {
      int status = 0;
      const bool ended = waitpid(child_, &status, WNOHANG) == child_;
      if (ended) child_ = 0;
      FAIL() << "the window did not appear; the program "
             << (ended ? "ended with status " + std::to_string(WIFEXITED(status)
                                                                   ? WEXITSTATUS(status)
                                                                   : 128 + WTERMSIG(status))
                       : std::string("still runs"));
    }
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
  }

  void Type(const std::vector<Key>& keys) {
    for (const Key& key : keys) {
      const KeyCode code = XKeysymToKeycode(display_, key.symbol);
      ASSERT_NE(code, 0);
      XTestFakeKeyEvent(display_, code, True, CurrentTime);
      XTestFakeKeyEvent(display_, code, False, CurrentTime);
      XSync(display_, False);
      // Each key is its own press, as typed.
      std::this_thread::sleep_for(milliseconds(30));
    }
  }

  void Press(KeySym modifier, KeySym symbol) {
    const KeyCode held = XKeysymToKeycode(display_, modifier);
    const KeyCode code = XKeysymToKeycode(display_, symbol);
    XTestFakeKeyEvent(display_, held, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XTestFakeKeyEvent(display_, held, False, CurrentTime);
    XSync(display_, False);
  }

  Shot Take() {
    Shot shot;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window_, &attributes) == 0) return shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(shot.width),
                              static_cast<unsigned>(shot.height), AllPlanes, ZPixmap);
    if (image == nullptr) return shot;
    const auto channel = [](unsigned long pixel, unsigned long mask) {
      int shift = 0;
      while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
      }
      return static_cast<std::uint8_t>((pixel >> shift) & mask);
    };
    // Xvfb's depth 24 keeps a pixel in 32 bits; read those directly, XGetPixel being slow.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    shot.pixels.reserve(static_cast<std::size_t>(shot.width) *
                        static_cast<std::size_t>(shot.height));
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        unsigned long pixel = 0;
        if (direct) {
          std::uint32_t word = 0;
          std::memcpy(&word, image->data + y * image->bytes_per_line + x * 4, sizeof word);
          pixel = word;
        } else {
          pixel = XGetPixel(image, x, y);
        }
        shot.pixels.push_back({channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                               channel(pixel, image->blue_mask)});
      }
    }
    XDestroyImage(image);
    return shot;
  }

  // Takes shots until the difference is empty or patience runs out; returns the last difference.
  std::string AwaitPicture(const std::function<std::string(const Shot&)>& difference,
                           Shot* last = nullptr) {
    std::string found = "no picture";
    const auto until = Clock::now() + kPatience;
    while (Clock::now() < until) {
      Shot shot = Take();
      found = shot.pixels.empty() ? "the window cannot be read" : difference(shot);
      if (last != nullptr) *last = shot;
      if (found.empty()) return found;
      std::this_thread::sleep_for(milliseconds(50));
    }
    return found;
  }

  std::string AwaitFrame(const console::Frame& frame, Shot* last = nullptr,
                         picture::Aspect aspect = picture::Aspect::Monitor) {
    return AwaitPicture([&](const Shot& shot) { return FrameDifference(shot, frame, aspect); },
                        last);
  }

  std::string Settings() const {
    std::ifstream in(directory_ / "config" / "dorvantix" / "window.conf");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  void Close() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XSync(display_, False);
  }

  // The program's exit status, or -1 when it does not end.
  int AwaitExit() {
    const auto until = Clock::now() + kPatience;
    while (Clock::now() < until) {
      int status = 0;
      if (waitpid(child_, &status, WNOHANG) == child_) {
        child_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(milliseconds(20));
    }
    return -1;
  }

  // The recorded samples: SDL's disk driver writes what the device plays, here 16-bit mono.
  std::vector<std::int16_t> Recording() const {
    std::ifstream in(audio_file_, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    return samples;
  }

  // The sound, once the recording holds it whole and a tenth of a second of silence after it.
  Heard AwaitSound() {
    Heard heard;
    const auto until = Clock::now() + kPatience;
    while (Clock::now() < until) {
      const std::vector<std::int16_t> samples = Recording();
      heard = Listen(samples);
      if (heard.length > 0 && samples.size() > heard.first + heard.length + 4410) break;
      std::this_thread::sleep_for(milliseconds(50));
    }
    return heard;
  }

  Display* display_ = nullptr;
  Window window_ = 0;
  pid_t child_ = 0;
  fs::path directory_;
  fs::path audio_file_;
};

TEST_F(WindowTest, MainMenuFillsTheWindowAt4By3AtEverySize) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const console::Frame menu = ModelFrame({});
  Shot shot;
  EXPECT_EQ(AwaitFrame(menu, &shot), "");
  // Twice the picture's 400 rows, 4:3, on a screen with room for it.
  EXPECT_EQ(shot.width, 1067);
  EXPECT_EQ(shot.height, 800);

  // The cursor blinks: its underline shows, then does not.
  const int x = 1067 * ((menu.cursor_column - 1) * 9 + 4) / 720;
  const int y = 2 * ((menu.cursor_row - 1) * 16 + 13);
  const picture::Rgb ink =
      picture::PcColour(menu.at(menu.cursor_row, menu.cursor_column).foreground);
  bool seen_on = false;
  bool seen_off = false;
  const auto until = Clock::now() + kPatience;
  while (!(seen_on && seen_off) && Clock::now() < until) {
    const Shot now = Take();
    if (now.width == 1067 && now.height == 800) (now.At(x, y) == ink ? seen_on : seen_off) = true;
    std::this_thread::sleep_for(milliseconds(40));
  }
  EXPECT_TRUE(seen_on);
  EXPECT_TRUE(seen_off);
  // Blinking redraws that one cell alone, in its place.
  EXPECT_EQ(AwaitFrame(menu), "");

  // Wider, taller, square and smaller than the picture: filled one way, centred the other.
  for (const auto& [width, height] :
       {std::pair{2000, 1300}, std::pair{1366, 768}, std::pair{700, 700}, std::pair{500, 300}}) {
    XMoveResizeWindow(display_, window_, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XSync(display_, False);
    EXPECT_EQ(AwaitPicture([&, wide = width, high = height](const Shot& now) {
                if (now.width != wide || now.height != high) return std::string("resizing");
                return FrameDifference(now, menu, picture::Aspect::Monitor);
              }),
              "")
        << width << " x " << height;
  }

  Close();
  EXPECT_EQ(AwaitExit(), 130);
}

// The events the window is selected for, by every client (the program is the only one that selects
// any here): what its keys, its drawing, its size, full screen and focus need, and nothing that
// the rest of the desktop does: no change of the root window's properties, no move of the mouse.
TEST_F(WindowTest, SelectsWhatItsKeysSizeAndFocusNeedAndNothingOfTheDesktop) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(AwaitFrame(ModelFrame({})), "");
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(display_, window_, &attributes), 0);
  const struct {
    long mask;
    const char* what;
  } needed[] = {{KeyPressMask, "keys"},
                {KeyReleaseMask, "keys released"},
                {ExposureMask, "drawing again what was covered"},
                {StructureNotifyMask, "the window's size, full screen"},
                {FocusChangeMask, "focus"},
                {PropertyChangeMask, "the window manager's state of the window (full screen)"}};
  for (const auto& need : needed) {
    EXPECT_NE(attributes.all_event_masks & need.mask, 0) << need.what;
  }
  EXPECT_EQ(attributes.all_event_masks & PointerMotionMask, 0);
  XWindowAttributes root{};
  ASSERT_NE(XGetWindowAttributes(display_, DefaultRootWindow(display_), &root), 0);
  EXPECT_EQ(root.all_event_masks & PropertyChangeMask, 0);
  Close();
  EXPECT_EQ(AwaitExit(), 130);
}

TEST_F(WindowTest, ShiftF11SwitchesToSquarePixelsAndTheChoiceLasts) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const console::Frame menu = ModelFrame({});
  EXPECT_EQ(AwaitFrame(menu), "");
  Press(XK_Shift_L, XK_F11);
  EXPECT_EQ(AwaitFrame(menu, nullptr, picture::Aspect::SquarePixels), "");
  EXPECT_NE(Settings().find("aspect=square\n"), std::string::npos) << Settings();
  Close();
  EXPECT_EQ(AwaitExit(), 130);

  // The next run starts with square pixels, twice the picture's size: every dot a 2 x 2 square.
  ASSERT_NO_FATAL_FAILURE(Start());
  Shot shot;
  EXPECT_EQ(AwaitFrame(menu, &shot, picture::Aspect::SquarePixels), "");
  EXPECT_EQ(shot.width, 1440);
  EXPECT_EQ(shot.height, 800);
  // And back.
  Press(XK_Shift_L, XK_F11);
  EXPECT_EQ(AwaitFrame(menu), "");
  EXPECT_NE(Settings().find("aspect=4:3\n"), std::string::npos) << Settings();
  Close();
  EXPECT_EQ(AwaitExit(), 130);
}

TEST_F(WindowTest, SettingsFileThatIsAPipeOrALinkToAnotherFile) {
  const fs::path settings = directory_ / "config" / "dorvantix" / "window.conf";
  fs::create_directories(settings.parent_path());
  const console::Frame menu = ModelFrame({});
  // A pipe is not waited on: the window starts with the defaults.
  ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0);
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(AwaitFrame(menu), "");
  Close();
  EXPECT_EQ(AwaitExit(), 130);
  EXPECT_TRUE(fs::is_fifo(settings));

  // A link, as dotfile managers make them: read through, and written through to its target.
  fs::remove(settings);
  const fs::path target = directory_ / "dotfiles" / "window.conf";
  fs::create_directories(target.parent_path());
  { std::ofstream(target) << "aspect=square\n"; }
  fs::create_symlink(target, settings);
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(AwaitFrame(menu, nullptr, picture::Aspect::SquarePixels), "");
  Press(XK_Shift_L, XK_F11);
  EXPECT_EQ(AwaitFrame(menu), "");
  Close();
  EXPECT_EQ(AwaitExit(), 130);
  EXPECT_TRUE(fs::is_symlink(settings));
  std::ifstream in(target);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("aspect=4:3\n"), std::string::npos) << text;
}

TEST_F(WindowTest, PickerHighlightAndAConversionTypedIn) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::vector<Key> to_picker = {Letter('i'), Letter('1'), kRight};
  Type(to_picker);
  const console::Frame picker = ModelFrame(to_picker);
  ASSERT_EQ(picker.at(4, 45), (console::Cell{'F', 15, 7}));
  EXPECT_EQ(AwaitFrame(picker), "");

  std::vector<Key> more = {kEnter};
  for (int i = 0; i < 7; ++i) more.push_back(kDown);
  for (const Key& key : {kEnter, Letter('1'), Letter('0'), kEnter}) more.push_back(key);
  Type(more);
  std::vector<Key> all = to_picker;
  all.insert(all.end(), more.begin(), more.end());
  const console::Frame result = ModelFrame(all);
  EXPECT_EQ(AwaitFrame(result), "");

  Press(XK_Control_L, XK_c);
  EXPECT_EQ(AwaitExit(), 130);
}

TEST_F(WindowTest, SigtermEndsWithItsOwnStatus) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(AwaitFrame(ModelFrame({})), "");
  kill(child_, SIGTERM);
  EXPECT_EQ(AwaitExit(), 143);
}

TEST_F(WindowTest, GreekPageFillsTheSamePicture) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Type({Letter('a')});
  const console::Frame page = ModelFrame({Letter('a')});
  ASSERT_EQ(page.mode, console::DisplayMode::GraphicsPage);
  EXPECT_EQ(AwaitFrame(page), "");
  Close();
  EXPECT_EQ(AwaitExit(), 130);
}

TEST_F(WindowTest, PickerCursorKeyToneIsOneTickOf100Hz) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::vector<Key> keys = {Letter('i'), Letter('1'), kDown};
  Type(keys);
  EXPECT_EQ(AwaitFrame(ModelFrame(keys)), "");
  const Heard tone = AwaitSound();
  Close();
  EXPECT_EQ(AwaitExit(), 130);
  // One tick of the PC's clock: 65536 / 1193180 seconds.
  EXPECT_NEAR(static_cast<double>(tone.length) / 44100.0, 65536.0 / 1193180.0, 0.002);
  EXPECT_NEAR(tone.hz, 100.0, 1.0);
}

TEST_F(WindowTest, BeepIsAShortBeep) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // The conversions menu answers a key it does not know with the beep.
  const std::vector<Key> keys = {Letter('i'), Letter('z')};
  Type(keys);
  EXPECT_EQ(AwaitFrame(ModelFrame(keys)), "");
  const Heard beep = AwaitSound();
  Close();
  EXPECT_EQ(AwaitExit(), 130);
  EXPECT_NEAR(static_cast<double>(beep.length) / 44100.0, 0.25, 0.002);
  EXPECT_NEAR(beep.hz, 800.0, 5.0);
}

// The window among others on a desktop: a window manager runs on the X server (under_xvfb.sh
// starts one when asked).
class WindowManagerTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WindowTest::SetUp());
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    const auto until = Clock::now() + kPatience;
    bool running = false;
    while (!running && Clock::now() < until) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0;
      unsigned long after = 0;
      unsigned char* data = nullptr;
      running = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False,
                                   XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
                items == 1;
      if (data != nullptr) XFree(data);
      if (!running) std::this_thread::sleep_for(milliseconds(50));
    }
    ASSERT_TRUE(running) << "no window manager: run this with WINDOW_MANAGER=openbox under_xvfb.sh";
    const bool framed = x_window::ManagerFrames(
        display_, std::chrono::duration_cast<milliseconds>(until - Clock::now()));
    ASSERT_TRUE(framed) << "the window manager shows no window";
    screen_width_ = DisplayWidth(display_, DefaultScreen(display_));
    screen_height_ = DisplayHeight(display_, DefaultScreen(display_));
  }

  void Maximise() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // add
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] =
        static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1;
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display_, False);
  }

  int screen_width_ = 0;
  int screen_height_ = 0;
};

TEST_F(WindowManagerTest, AltEnterAndF11SwitchFullScreenAndTheProgramNeverSeesThem) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // At the unit picker, an Enter that reached the program would choose the unit.
  const std::vector<Key> to_picker = {Letter('i'), Letter('1')};
  Type(to_picker);
  const console::Frame picker = ModelFrame(to_picker);
  Shot windowed;
  ASSERT_EQ(AwaitFrame(picker, &windowed), "");
  ASSERT_LT(windowed.height, screen_height_);

  Press(XK_Alt_L, XK_Return);
  Shot full;
  EXPECT_EQ(AwaitPicture(
                [&](const Shot& shot) {
                  if (shot.width != screen_width_ || shot.height != screen_height_) {
                    return std::string("not full screen: ") + std::to_string(shot.width) + " x " +
                           std::to_string(shot.height);
                  }
                  return FrameDifference(shot, picker, picture::Aspect::Monitor);
                },
                &full),
            "");
  EXPECT_EQ(picture::DisplayArea(full.width, full.height, picture::Aspect::Monitor).height,
            screen_height_);
  EXPECT_NE(Settings().find("full-screen=yes\n"), std::string::npos) << Settings();

  // Full screen, a moved highlight draws only the cells it changes: the screen shows the new
  // frame, scaled as a whole frame is.
  const std::vector<Key> down = {kDown, kDown, kRight};
  Type(down);
  std::vector<Key> moved = to_picker;
  moved.insert(moved.end(), down.begin(), down.end());
  const console::Frame highlight = ModelFrame(moved);
  EXPECT_EQ(AwaitPicture([&](const Shot& shot) {
              if (shot.width != screen_width_) return std::string("not full screen");
              return FrameDifference(shot, highlight, picture::Aspect::Monitor);
            }),
            "");

  Type({{XK_F11, ""}});
  EXPECT_EQ(AwaitPicture([&](const Shot& shot) {
              if (shot.width == screen_width_) return std::string("still full screen");
              return FrameDifference(shot, highlight, picture::Aspect::Monitor);
            }),
            "");
  EXPECT_NE(Settings().find("full-screen=no\n"), std::string::npos) << Settings();
  Close();
  EXPECT_EQ(AwaitExit(), 130);
}

TEST_F(WindowManagerTest, MaximisedTheWindowFillsTheScreensHeightWithA4By3Picture) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const console::Frame menu = ModelFrame({});
  ASSERT_EQ(AwaitFrame(menu), "");
  Maximise();
  Shot shot;
  EXPECT_EQ(AwaitPicture(
                [&](const Shot& now) {
                  if (now.width != screen_width_) return std::string("not maximised");
                  return FrameDifference(now, menu, picture::Aspect::Monitor);
                },
                &shot),
            "");
  // The window's title takes some of the screen's height; the picture takes all the rest.
  const picture::Area area =
      picture::DisplayArea(shot.width, shot.height, picture::Aspect::Monitor);
  EXPECT_EQ(area.height, shot.height);
  EXPECT_GT(shot.height, screen_height_ * 9 / 10);
  EXPECT_NEAR(static_cast<double>(area.width) / area.height, 4.0 / 3.0, 0.002);
  if (const char* folder = std::getenv("WINDOW_SHOTS"); folder != nullptr) {
    // For a person to look at: the whole screen, as ImageMagick's import takes it.
    const std::string command = std::string("import -window root ") + folder + "/maximised-" +
                                std::to_string(screen_width_) + "x" +
                                std::to_string(screen_height_) + ".png";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  Close();
  EXPECT_EQ(AwaitExit(), 130);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
