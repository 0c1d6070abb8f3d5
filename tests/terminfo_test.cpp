// SPDX-License-Identifier: GPL-2.0-or-later
// What the program reads of real terminfo entries and of the environment, through the code it
// uses: how the right edge and erasing behave, where the cursor's blink is set, the escape
// delay, and rxvt's cursor colour put back from COLORFGBG.
#include "terminal/terminfo.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vterm.h>
// After vterm.h: term.h names its capabilities as macros (bell, ...).
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using terminal::CodesOfTerminal;
using terminal::CursorLookOfTerminal;
using terminal::Millis;

// The entry of a terminal type set up as curses sets up the program's, TERM with it, for the
// life of the object.
class TerminalType {
 public:
  explicit TerminalType(const char* type) {
    const char* before = std::getenv("TERM");
    if (before != nullptr) term_before_ = before;
    setenv("TERM", type, 1);
    int error = 0;
    set_up_ = setupterm(type, STDOUT_FILENO, &error) == OK;
  }
  ~TerminalType() {
    if (set_up_) del_curterm(cur_term);
    if (term_before_) {
      setenv("TERM", term_before_->c_str(), 1);
    } else {
      unsetenv("TERM");
    }
  }
  TerminalType(const TerminalType&) = delete;
  TerminalType& operator=(const TerminalType&) = delete;
  bool SetUp() const { return set_up_; }

 private:
  bool set_up_ = false;
  std::optional<std::string> term_before_;
};

// A variable of the environment set, or unset for nullptr, for the life of the object.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~Variable() {
    if (before_) {
      setenv(name_, before_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

// Writing the bottom right cell scrolls a terminal without xenl (ansi, cygwin): the writer must
// know it to put that cell another way. Erasing paints in the current colours only with bce: a
// terminal without it (screen, tmux, whose default background may be anything) erases to its own.
TEST(Terminfo, TheRightEdgeAndErasingOfRealEntries) {
  struct Case {
    const char* type;
    bool pending_wrap;
    bool background_erase;
  };
  const Case cases[] = {
      {"ansi", false, false},         {"cygwin", false, false},       {"screen", true, false},
      {"tmux-256color", true, false}, {"xterm-256color", true, true}, {"linux", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const TerminalType type(c.type);
    ASSERT_TRUE(type.SetUp());
    const terminal::TerminalCodes codes = CodesOfTerminal(CursorLookOfTerminal());
    EXPECT_EQ(codes.pending_wrap, c.pending_wrap);
    EXPECT_EQ(codes.background_erase, c.background_erase);
  }
}

// The cursor shown, on libvterm: xterm's cnorm stops the cursor's blink, so the PC's blinking
// underline is set after it.
TEST(Terminfo, TheShownCursorBlinksAsAnUnderline) {
  const TerminalType type("xterm-256color");
  ASSERT_TRUE(type.SetUp());
  const terminal::TerminalCodes codes = CodesOfTerminal(CursorLookOfTerminal());
  VTerm* vterm = vterm_new(25, 80);
  VTermState* state = vterm_obtain_state(vterm);
  vterm_state_reset(state, 1);
  struct Look {
    int shape = 0;
    bool blink = false;
  } look;
  VTermStateCallbacks callbacks{};
  callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
    auto* seen = static_cast<Look*>(user);
    if (prop == VTERM_PROP_CURSORSHAPE) seen->shape = value->number;
    if (prop == VTERM_PROP_CURSORBLINK) seen->blink = value->boolean != 0;
    return 1;
  };
  vterm_state_set_callbacks(state, &callbacks, &look);
  vterm_input_write(vterm, codes.show_cursor.data(), codes.show_cursor.size());
  EXPECT_EQ(look.shape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_TRUE(look.blink);
  vterm_free(vterm);
}

// ESCDELAY in milliseconds, as curses reads it; what is no number leaves the 25 ms.
TEST(Terminfo, TheEscapeDelayIsTheUsers) {
  struct Case {
    const char* value;
    Millis delay;
  };
  const Case cases[] = {
      {nullptr, Millis{25}},  {"", Millis{25}},
      {"100", Millis{100}},   {"0", Millis{0}},
      {"12x", Millis{25}},    {"-5", Millis{25}},
      {"1000", Millis{1000}}, {"99999999", Millis{60000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "unset");
    const Variable escdelay("ESCDELAY", c.value);
    EXPECT_EQ(terminal::EscapeDelayFromEnvironment(), c.delay);
  }
}

// rxvt cannot reset the cursor's colour: it gets back the default foreground COLORFGBG names,
// one of the 16 colours, or keeps its own where there is none.
TEST(Terminfo, RxvtsCursorColourComesBackFromColorfgbg) {
  struct Case {
    const char* colours;
    std::string colour_off;
  };
  const Case cases[] = {
      {"0;default;15", "\033]12;0\007"},
      {"7;0", "\033]12;7\007"},
      {"15;0", "\033]12;15\007"},
      {"15", "\033]12;15\007"},
      {"16;0", ""},
      {"default;0", ""},
      {"150;0", ""},
      {nullptr, ""},
  };
  const TerminalType type("rxvt");
  ASSERT_TRUE(type.SetUp());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colours != nullptr ? c.colours : "unset");
    const Variable colours("COLORFGBG", c.colours);
    const terminal::CursorLook look = CursorLookOfTerminal();
    EXPECT_EQ(look.colour_off, c.colour_off);
    EXPECT_EQ(look.colour_on.empty(), c.colour_off.empty());
  }
}

}  // namespace
