// SPDX-License-Identifier: GPL-2.0-or-later
// dorvantix-snap: runs the program without a display on a key script and writes the last frame
// it showed as a PNG picture (the window edition's pixels) and as UTF-8 text.
//
// Usage: dorvantix-snap KEYS PICTURE.png TEXT.txt, or --help, or --version
//
// The picture is the PC's screen as its 4:3 monitor showed it, at the size the window starts at
// on a large screen: 1067 x 800, the text screen's 720 x 400 dots scaled as the window scales them.
//
// The script's keys are typed one at a time as the program waits for them, as a person types who
// sees each screen first; a pause that drops keys typed ahead drops none of them. The run stops
// when the program waits for a key after the last one, or when it ends. CURRENCY.DAT is read from
// the current directory, as the program reads it.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <string>

#include "console/fatal.hpp"
#include "console/screen.hpp"
#include "picture/pixels.hpp"
#include "picture/png_file.hpp"
#include "shell/command_line.hpp"
#include "shell/run.hpp"
#include "snap/key_script.hpp"

namespace {

constexpr int kShownHeight = 2 * picture::kPictureHeight;
constexpr shell::Edition kSnap{"dorvantix-snap", "", ""};

constexpr const char* kHelp =
    "Usage: dorvantix-snap KEYS PICTURE.png TEXT.txt\n"
    "       dorvantix-snap [--help | --version]\n"
    "\n"
    "Runs DORVANTIX without a display, types the keys of the script KEYS one at a\n"
    "time as the program waits for them, and writes its last screen as a PNG picture\n"
    "(as the window edition shows it, 1067 x 800) and as UTF-8 text. CURRENCY.DAT is\n"
    "read from the current directory alone.\n"
    "\n"
    "In the script each character is one key; <Enter>, <Esc>, <Backspace>, <Tab>,\n"
    "<Space>, <Up>, <Down>, <Left>, <Right>, <Home>, <End>, <PgUp>, <PgDn>, <Ins>,\n"
    "<Del> and <F1> to <F12> name the others, and <lt> is the character <.\n"
    "For example: dorvantix-snap 'i1<Right>' picker.png picker.txt\n"
    "\n"
    "Exit status: 0 when the script ran, 1 when the program ended in a fatal error\n"
    "or a file could not be written, 2 for a wrong command line or a bad key script.\n"
    "\n"
    "  --help     show this help and end\n"
    "  --version  show the version and the licence and end\n";

struct ScriptDone {};

class ScriptKeys : public console::KeySource {
 public:
  explicit ScriptKeys(const std::vector<console::KeyText>& keys)
      : keys_(keys.begin(), keys.end()) {}
  console::KeyText Wait() override {
    if (keys_.empty()) throw ScriptDone{};
    now_ += kWhileAPersonReads;
    console::KeyText key = keys_.front();
    keys_.pop_front();
    return key;
  }
  console::KeyText WaitUntil(console::Millis deadline) override {
    RestUntil(deadline);
    return {};
  }
  void RestUntil(console::Millis deadline) override { now_ = std::max(now_, deadline); }
  console::Millis Now() override { return now_; }
  void DiscardTypeAhead() override {}

 private:
  static constexpr console::Millis kWhileAPersonReads{2000};
  std::deque<console::KeyText> keys_;
  console::Millis now_{0};
};

struct Silence : console::Sound {
  void Beep() override {}
  void Tone(double, double) override {}
};

struct LastFrame : console::Presenter {
  void Present(const console::Frame& shown) override { frame = shown; }
  console::Frame frame;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "--version")) {
    return shell::PrintAndEnd(kSnap.program,
                              std::string(argv[1]) == "--help" ? kHelp : shell::VersionText(kSnap));
  }
  // A save that a script confirms fails at the file size limit as on a full disk, and says so.
  // (void): signal fails only for a signal number that does not exist.
  (void)::signal(SIGXFSZ, SIG_IGN);
  if (argc != 4) {
    std::cerr << "usage: dorvantix-snap KEYS PICTURE.png TEXT.txt\n";
    return 2;
  }
  std::string error;
  const auto keys = snap::ParseKeyScript(argv[1], error);
  if (!keys) {
    std::cerr << "dorvantix-snap: " << shell::Printable(error) << "\n";
    return 2;
  }
  ScriptKeys script(*keys);
  Silence silence;
  LastFrame last;
  int status = 0;
  std::string message;
  {
    console::Screen screen(script, silence, &last);
    try {
      status = console::RunToEnd(screen, shell::Run, message);
    } catch (const ScriptDone&) {
      last.frame = screen.CurrentFrame();
    }
  }
  // A fatal error's display waits for a key too, so the script may end on it: the run ended in
  // the fatal error all the same.
  if (!message.empty()) {
    std::cerr << "dorvantix-snap: fatal error: " << message << "\n";
    status = console::kFatalExitStatus;
  }
  const picture::Picture picture = picture::Render(last.frame, true);
  const picture::Area shown =
      picture::DisplayArea(2 * kShownHeight, kShownHeight, picture::Aspect::Monitor);
  const picture::Picture scaled{shown.width, shown.height,
                                picture::ScaledRgb(picture, shown.width, shown.height)};
  if (!picture::WritePng(argv[2], scaled, error)) {
    std::cerr << "dorvantix-snap: " << shell::Printable(error) << "\n";
    return 1;
  }
  std::ofstream text(argv[3], std::ios::binary);
  text << console::FrameText(last.frame);
  if (!text) {
    std::cerr << "dorvantix-snap: cannot write " << shell::Printable(argv[3]) << "\n";
    return 1;
  }
  return status == 0 ? 0 : 1;
}
