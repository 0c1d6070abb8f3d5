// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/terminfo.hpp"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "terminal/key_decoder.hpp"
#include "terminal/trace.hpp"

namespace terminal {
namespace {

// The PC's cursor: a blinking underline, in the light grey of the text it stands in.
constexpr int kBlinkingUnderline = 3;
constexpr const char* kCursorColour = "rgb:aa/aa/aa";

// The capability with numbers put in, as a function; empty when the terminal lacks it.
std::function<std::string(int)> WithNumber(const char* name) {
  const char* value = Capability(name);
  if (value == nullptr) return {};
  return [value](int number) { return WithNumbers(value, number); };
}

// A setting of the terminal's own that the program may change only where terminfo also says how
// to put it back: the texts that set it to the value and reset it, or false.
template <typename Value>
bool SetAndReset(const char* set_name, const char* reset_name, Value value, std::string& set,
                 std::string& reset) {
  const char* setting = Capability(set_name);
  const char* resetting = Capability(reset_name);
  if (setting == nullptr || resetting == nullptr) return false;
  const char* text = tiparm(setting, value);
  set = text != nullptr ? WithoutPadding(text) : "";
  reset = WithoutPadding(resetting);
  return true;
}

}  // namespace

bool CanAddressCursor() {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
  const char* move = tigetstr(const_cast<char*>("cup"));
  // tigetstr answers (char*)-1 for a name that is no string capability.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const bool can = move != nullptr && move != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return can;
}

bool NoColourRequested() {
  const char* text = std::getenv("NO_COLOR");
  return text != nullptr && *text != '\0';
}

bool HasDirectColour() {
  const auto name = const_cast<char*>("RGB");
  if (tigetflag(name) > 0 || tigetnum(name) > 0 || Capability("RGB") != nullptr) return true;
  const char* type = std::getenv("TERM");
  return type != nullptr && std::strstr(type, "-direct") != nullptr;
}

bool InMultiplexer() {
  for (const char* variable : {"TMUX", "STY"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return true;
  }
  const char* type = std::getenv("TERM");
  return type != nullptr &&
         (std::strncmp(type, "screen", 6) == 0 || std::strncmp(type, "tmux", 4) == 0);
}

std::string DirectColour(bool foreground, int rgb) {
  // The form with semicolons: xterm, the multiplexers and the Linux console all take it, and the
  // number alone could be taken as a palette entry where it is small (the "direct256" entries).
  return std::string(foreground ? "\033[38;2;" : "\033[48;2;") + std::to_string((rgb >> 16) & 255) +
         ';' + std::to_string((rgb >> 8) & 255) + ';' + std::to_string(rgb & 255) + 'm';
}

const char* Capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  // tigetstr answers (char*)-1 for a name that is no string capability.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

std::string CapabilityText(const char* name) {
  const char* value = Capability(name);
  return value != nullptr ? WithoutPadding(value) : "";
}

std::string WithNumbers(const char* capability, int first, int second) {
  const char* text = capability != nullptr ? tiparm(capability, first, second) : nullptr;
  return text != nullptr ? WithoutPadding(text) : "";
}

CursorLook CursorLookOfTerminal() {
  CursorLook look;
  SetAndReset("Ss", "Se", kBlinkingUnderline, look.shape_on, look.shape_off);
  // The terminal's cursor colour is often its default foreground, which may be the black of
  // the cells under it: a colour of its own keeps the cursor in sight.
  if (SetAndReset("Cs", "Cr", kCursorColour, look.colour_on, look.colour_off)) return look;
  // rxvt has no reset of the cursor colour, but names its default foreground, which its
  // cursor takes, in COLORFGBG ("0;default;15"); that colour is put back by its number.
  const char* type = std::getenv("TERM");
  const char* colours = std::getenv("COLORFGBG");
  if (type != nullptr && std::strncmp(type, "rxvt", 4) == 0 && colours != nullptr) {
    int foreground = -1;
    if (colours[0] >= '0' && colours[0] <= '9') {
      foreground = colours[0] - '0';
      if (colours[1] >= '0' && colours[1] <= '9') foreground = foreground * 10 + colours[1] - '0';
      const std::size_t digits = foreground >= 10 ? 2 : 1;
      if (colours[digits] != ';' && colours[digits] != '\0') foreground = -1;
    }
    if (foreground >= 0 && foreground <= 15) {
      look.colour_on = std::string("\033]12;") + kCursorColour + "\007";
      look.colour_off = "\033]12;" + std::to_string(foreground) + "\007";
    }
  }
  return look;
}

TerminalCodes CodesOfTerminal(const CursorLook& look) {
  TerminalCodes codes;
  const char* move = Capability("cup");
  codes.move_to = [move](int row, int column) { return WithNumbers(move, row, column); };
  codes.column_to = WithNumber("hpa");
  codes.row_to = WithNumber("vpa");
  codes.foreground = WithNumber("setaf");
  codes.background = WithNumber("setab");
  codes.clear = CapabilityText("clear");
  codes.clear_to_end_of_line = CapabilityText("el");
  codes.line_start = CapabilityText("cr");
  codes.one_left = CapabilityText("cub1");
  codes.normal = CapabilityText("sgr0");
  codes.bold = CapabilityText("bold");
  codes.reverse = CapabilityText("rev");
  // Showing the cursor may set its blinking too (xterm's cnorm stops it): the shape comes after.
  codes.show_cursor = CapabilityText("cnorm") + look.shape_on;
  codes.hide_cursor = CapabilityText("civis");
  codes.insert_blank = CapabilityText("ich1");
  if (codes.insert_blank.empty()) codes.insert_blank = WithNumbers(Capability("ich"), 1);
  codes.insert_start = CapabilityText("smir");
  codes.insert_end = CapabilityText("rmir");
  codes.wrap_off = CapabilityText("rmam");
  codes.wrap_on = CapabilityText("smam");
  codes.background_erase = tigetflag(const_cast<char*>("bce")) > 0;
  codes.pending_wrap =
      tigetflag(const_cast<char*>("xenl")) > 0 || tigetflag(const_cast<char*>("am")) <= 0;
  return codes;
}

Millis EscapeDelayFromEnvironment() {
  // A user's own ESCDELAY (milliseconds, as curses reads it) is respected.
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr || *text == '\0') return kDefaultEscapeDelay;
  long value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return kDefaultEscapeDelay;
    value = std::min(value * 10 + (*p - '0'), 60000L);
  }
  return Millis{value};
}

ToneKind ToneKindOfTerminal() {
  const char* type = std::getenv("TERM");
  if (type != nullptr && std::strncmp(type, "linux", 5) == 0) return ToneKind::LinuxConsole;
  if (std::getenv("XTERM_VERSION") != nullptr) return ToneKind::NoteSequence;
  return ToneKind::None;
}

void TraceDecisions(Trace& trace, const TerminalDecisions& decisions) {
  const auto yes_no = [](bool value) { return value ? "yes" : "no"; };
  trace.Decision("type", decisions.type);
  trace.Decision("size", std::to_string(decisions.screen_columns) + "x" +
                             std::to_string(decisions.screen_lines));
  trace.Decision("charset", decisions.utf8        ? "UTF-8"
                            : decisions.eight_bit ? "one byte a character"
                                                  : "ASCII stand-ins");
  const char* depth = "none";
  switch (decisions.depth) {
    case ColourDepth::None:
      break;
    case ColourDepth::Eight:
      depth = "8";
      break;
    case ColourDepth::Sixteen:
      depth = "16";
      break;
    case ColourDepth::TwoFiftySix:
      depth = "256";
      break;
    case ColourDepth::Direct:
      depth = "direct";
      break;
  }
  trace.Decision("colours", depth);
  trace.Decision("colours-of-entry", std::to_string(tigetnum(const_cast<char*>("colors"))));
  trace.Decision("no-color", yes_no(NoColourRequested()));
  trace.Decision("multiplexer", yes_no(decisions.multiplexer));
  trace.Decision("alternate-screen", Capability("smcup") != nullptr ? "smcup" : "none, cleared");
  // Padding is taken out of every string sent: the ones of the entry that had some.
  std::string padded;
  for (const char* name : {"cup",  "hpa",  "vpa",  "setaf", "setab", "clear", "el",   "cr",
                           "cub1", "sgr0", "bold", "rev",   "cnorm", "civis", "ich1", "ich",
                           "smir", "rmir", "rmam", "smam",  "smcup", "rmcup"}) {
    const char* value = Capability(name);
    if (value != nullptr && std::strstr(value, "$<") != nullptr) {
      padded += padded.empty() ? name : std::string(" ") + name;
    }
  }
  trace.Decision("padding-taken-out", padded.empty() ? "none" : padded);
  trace.Decision("background-erase", yes_no(tigetflag(const_cast<char*>("bce")) > 0));
  trace.Decision("cursor-shape",
                 yes_no(Capability("Ss") != nullptr && Capability("Se") != nullptr));
  trace.Decision("cursor-colour",
                 yes_no(Capability("Cs") != nullptr && Capability("Cr") != nullptr));
  const char* up = Capability("kcuu1");
  trace.Decision("kcuu1", up != nullptr ? up : "");
  trace.Decision("escape-delay-ms", std::to_string(decisions.escape_delay.count()));
  trace.Decision("tone", decisions.sound == ToneKind::LinuxConsole   ? "Linux console"
                         : decisions.sound == ToneKind::NoteSequence ? "xterm notes"
                                                                     : "none");
  trace.Decision("images-query",
                 decisions.kitty_query ? "kitty, device attributes" : "device attributes");
}

}  // namespace terminal
