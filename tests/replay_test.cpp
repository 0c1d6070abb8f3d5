// SPDX-License-Identifier: GPL-2.0-or-later
// The program's own bytes, played on an independent terminal emulator (libvterm) for each of many
// terminal types: the real program on a pseudo-terminal, walked through every screen with resizes,
// and each settled screen compared cell by cell with the screen model (character, the colours the
// type has, the cursor). libvterm answers the program's queries itself, as a terminal would.
// The types are played side by side, each on a thread of its own: a walk spends nearly all its
// time waiting for the listings to print at the PC's pace. DORVANTIX_REPLAY_TYPES (names apart by
// blanks) plays only those named.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.hpp"
#include "console/screen.hpp"
#include "support/emulator.hpp"
#include "support/fakes.hpp"
#include "support/program_on_pty.hpp"
#include "support/program_run.hpp"
#include "support/waiting_program.hpp"
#include "terminal/layout.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using terminal::CellStyle;
using terminal::ColourDepth;

bool HasCapability(const std::string& type, const std::string& name);

// The colours a terminal type has, as the program reads them from its terminfo entry: RGB values
// where it takes them, and never more than 16 inside a multiplexer that may reduce them.
ColourDepth DepthOf(const std::string& type) {
  FILE* answer = popen(("tput -T " + type + " colors").c_str(), "r");
  int colours = -1;
  if (answer != nullptr) {
    if (std::fscanf(answer, "%d", &colours) != 1) colours = -1;
    pclose(answer);
  }
  if (colours >= 8 && (HasCapability(type, "RGB") || type.find("-direct") != std::string::npos)) {
    return ColourDepth::Direct;
  }
  const bool multiplexer = type.starts_with("screen") || type.starts_with("tmux");
  if (colours >= 256 && !multiplexer) return ColourDepth::TwoFiftySix;
  if (colours >= 16) return ColourDepth::Sixteen;
  if (colours >= 8) return ColourDepth::Eight;
  return ColourDepth::None;
}

bool HasCapability(const std::string& type, const std::string& name) {
  return std::system(("tput -T " + type + " " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// One step of the walk: the bytes the terminal sends, the key text the model gets.
struct Key {
  std::string sent;
  console::KeyText model;
};

// The model's frame after the keys, the program run headless: one run at a time, as a program
// that has its process to itself. Every type is walked with the same keys, so each run is kept
// for the others.
console::Frame ModelAfter(const std::vector<Key>& keys) {
  static std::mutex runs;
  static std::map<std::vector<std::string>, console::Frame> frames;
  std::vector<std::string> typed;
  for (const Key& key : keys) typed.push_back(key.model);
  const std::lock_guard<std::mutex> one_at_a_time(runs);
  if (const auto known = frames.find(typed); known != frames.end()) return known->second;
  testing_support::ScriptedKeys script;
  for (const Key& key : keys) script.Pause().Type(key.model);
  const std::vector<console::Frame> run = testing_support::FramesOfRun(script);
  return frames[typed] = run.empty() ? console::Frame{} : run.back();
}

bool ShowsMainMenu(const console::Frame& frame) {
  return console::FrameText(frame).find("Your selection") != std::string::npos;
}

using testing_support::Emulator;

// A colour of the emulator's cell against the style's colour index (-1: the terminal's own), or
// its RGB value on a direct-colour type.
bool SameColour(const VTermColor& shown, int wanted, bool foreground, ColourDepth depth) {
  if (wanted < 0) {
    return foreground ? VTERM_COLOR_IS_DEFAULT_FG(&shown) : VTERM_COLOR_IS_DEFAULT_BG(&shown);
  }
  if (depth == ColourDepth::Direct) {
    return VTERM_COLOR_IS_RGB(&shown) && shown.rgb.red == ((wanted >> 16) & 255) &&
           shown.rgb.green == ((wanted >> 8) & 255) && shown.rgb.blue == (wanted & 255) &&
           !VTERM_COLOR_IS_DEFAULT_FG(&shown) && !VTERM_COLOR_IS_DEFAULT_BG(&shown);
  }
  return VTERM_COLOR_IS_INDEXED(&shown) && shown.indexed.idx == wanted &&
         !VTERM_COLOR_IS_DEFAULT_FG(&shown) && !VTERM_COLOR_IS_DEFAULT_BG(&shown);
}

std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The differences between what the emulator shows and the model's frame, as text; empty when
// there are none.
std::string Differences(const Emulator& emulator, const console::Frame& frame, int rows,
                        int columns, ColourDepth depth) {
  std::ostringstream out;
  int count = 0;
  const int shown_rows = std::min(rows, console::kRows);
  const int first = terminal::FirstVisibleRow(frame, shown_rows);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const VTermScreenCell cell = emulator.CellAt(row, column);
      const char32_t glyph = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      char32_t wanted = U' ';
      CellStyle style;
      const bool inside = row < shown_rows && column < console::kColumns;
      if (inside) {
        const console::Cell& model = frame.at(first + row, column + 1);
        const char32_t depicted = frame.DepictedAt(first + row, column + 1);
        wanted = depicted != 0 ? depicted : console::GlyphOf(model.code);
        style = terminal::StyleOf(model.foreground, model.background, depth, frame.mode);
      }
      std::string wrong;
      if (glyph != wanted) wrong += " glyph '" + Utf8(glyph) + "' for '" + Utf8(wanted) + "'";
      if (inside) {
        if (!SameColour(cell.fg, style.foreground, true, depth)) wrong += " foreground";
        if (!SameColour(cell.bg, style.background, false, depth)) wrong += " background";
        if ((cell.attrs.bold != 0) != style.bold) wrong += " bold";
        if ((cell.attrs.reverse != 0) != style.reverse) wrong += " reverse";
      }
      if (!wrong.empty() && ++count <= 12) {
        out << "  row " << row + 1 << ", column " << column + 1 << ":" << wrong << "\n";
      }
    }
  }
  if (count > 12) out << "  ... " << count << " cells in all\n";
  const VTermPos cursor = emulator.Cursor();
  const int cursor_row = frame.cursor_row - first;
  const int cursor_column = std::min(frame.cursor_column, console::kColumns) - 1;
  if (cursor.row != cursor_row || cursor.col != cursor_column) {
    out << "  cursor at row " << cursor.row + 1 << ", column " << cursor.col + 1 << " for "
        << cursor_row + 1 << ", " << cursor_column + 1 << "\n";
  }
  if (!emulator.LookNow().visible) out << "  the cursor is hidden\n";
  return out.str();
}

const Key kSpace{" ", " "};
const Key kEnter{"\r", "\r"};
const Key kEscape{"\033", "\033"};
const Key kRight{"\033[C", std::string("\0M", 2)};
const Key kDown{"\033[B", std::string("\0P", 2)};

std::vector<Key> Keys(const std::string& text) {
  std::vector<Key> keys;
  for (const char c : text) keys.push_back({std::string(1, c), std::string(1, c)});
  return keys;
}

// A step of the walk: keys, then a new terminal size if rows > 0.
struct Step {
  std::vector<Key> keys;
  int rows = 0;
  int columns = 0;
  bool back_to_menu = true;  // followed by blanks until the model shows the main menu again
};

struct TerminalType {
  std::string name;
  ColourDepth depth = ColourDepth::None;
  bool alternate = false;  // has an alternate screen (smcup)
};

// The whole walk on one terminal type, the program run in the directory.
void Walk(const TerminalType& terminal, const std::filesystem::path& directory) {
  const std::string& type = terminal.name;
  const ColourDepth depth = terminal.depth;
  int rows = 25;
  int columns = 80;
  Emulator emulator(rows, columns);
  testing_support::ProgramOnPty program(type, directory, {rows, columns, 0, 0});
  ASSERT_TRUE(program.Started());

  // Reads and plays the program's bytes until it has been quiet a while, answering as the
  // emulator does. Returns all bytes read.
  auto last_output = Clock::now();
  const auto settle = [&](int quiet_ms) {
    std::string all;
    for (;;) {
      std::string bytes = program.ReadSome(quiet_ms);
      if (bytes.empty()) return all;
      last_output = Clock::now();
      emulator.Play(bytes);
      all += bytes;
      program.Send(emulator.TakeAnswers());
    }
  };
  // Plays the program's bytes until it waits for a key with no deadline: a listing's page has
  // printed to its pause, a prompt has dropped the keys typed ahead. Where that cannot be seen,
  // until it has been quiet well past the time a listing takes to print its page.
  const auto settle_until_waiting = [&] {
    for (const auto until = Clock::now() + std::chrono::seconds(10);
         testing_support::kSeesWaits && Clock::now() < until;) {
      settle(10);
      if (program.WaitsForAKey()) {
        settle(0);
        return;
      }
    }
    settle(150);
    std::this_thread::sleep_until(last_output + std::chrono::milliseconds(650));
  };
  std::vector<Key> typed;
  // The keys come when the program waits for them, as the model has them, however busy the
  // machine.
  const auto type_key = [&](const Key& key) {
    settle_until_waiting();
    typed.push_back(key);
    program.Send(key.sent);
  };
  const auto check = [&](const std::string& where) {
    settle_until_waiting();
    const console::Frame frame = ModelAfter(typed);
    std::string differences = Differences(emulator, frame, rows, columns, depth);
    // A slow machine may still be drawing: the screen is given a while longer before it counts.
    for (const auto until = Clock::now() + std::chrono::seconds(5);
         !differences.empty() && Clock::now() < until;) {
      settle(500);
      differences = Differences(emulator, frame, rows, columns, depth);
    }
    EXPECT_EQ(differences, "") << "after " << where << " at " << columns << " x " << rows << ":\n"
                               << console::FrameText(frame);
    return differences.empty();
  };

  ASSERT_TRUE(check("start-up"));
  std::vector<Step> walk;
  for (const char screen : std::string("abcdefg")) walk.push_back({Keys(std::string(1, screen))});
  walk[0].rows = 24;  // the Greek page on 24 rows, then all the rest
  walk[0].columns = 80;
  walk[3].rows = 30;
  walk[3].columns = 100;
  walk.push_back({Keys("i1")});
  walk.back().back_to_menu = false;
  walk.push_back({{kRight, kEnter, kDown, kDown, kEnter}, 0, 0, false});
  walk.push_back({Keys("10\r "), 25, 80, false});
  walk.push_back({Keys("74"), 0, 0, false});
  walk.push_back({Keys("9\r-1\r"), 0, 0, false});  // the currency list's next page, then out
  walk.push_back({Keys("h\r-1\r"), 0, 0, false});
  for (const Step& step : walk) {
    for (const Key& key : step.keys) {
      type_key(key);
      ASSERT_TRUE(check("the keys so far")) << typed.size() << " keys typed";
    }
    for (int blanks = 0; step.back_to_menu && !ShowsMainMenu(ModelAfter(typed)) && blanks < 40;
         ++blanks) {
      type_key(kSpace);
      ASSERT_TRUE(check("a blank")) << typed.size() << " keys typed";
    }
    if (step.rows > 0) {
      rows = step.rows;
      columns = step.columns;
      emulator.Resize(rows, columns);
      program.Resize(rows, columns);
      ASSERT_TRUE(check("a resize"));
    }
  }
  program.Send("j");
  settle(150);
  program.Send("y");
  const std::string end = settle(300);
  EXPECT_EQ(program.Wait(), 0);
  // With an alternate screen the shell's screen is as it was, nothing of the program's on it;
  // without one the screen is cleared, the cursor at its top left.
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const VTermScreenCell cell = emulator.CellAt(row, column);
      ASSERT_TRUE(cell.chars[0] == 0 || cell.chars[0] == U' ')
          << "the shell's screen holds '" << Utf8(cell.chars[0]) << "' at row " << row + 1
          << ", column " << column + 1;
    }
  }
  if (!terminal.alternate) {
    EXPECT_EQ(emulator.Cursor().row, 0);
    EXPECT_EQ(emulator.Cursor().col, 0);
  }
  if (type == "xterm-256color") {
    // The cursor's shape and colour are put back (Se, Cr).
    EXPECT_NE(end.find("\033[2 q"), std::string::npos);
    EXPECT_NE(end.find("\033]112\007"), std::string::npos);
  }
}

const char* const kTypes[] = {
    "xterm-256color", "xterm", "xterm-16color", "screen",      "screen-256color",
    "tmux-256color",  "linux", "vt100",         "vt220",       "ansi",
    "cygwin",         "rxvt",  "putty",         "konsole",     "st-256color",
    "alacritty",      "foot",  "xterm-kitty",   "ms-terminal", "xterm-direct",
    "tmux-direct"};

std::vector<std::string> TypesToPlay() {
  std::vector<std::string> types;
  if (const char* named = std::getenv("DORVANTIX_REPLAY_TYPES"); named != nullptr) {
    std::istringstream words(named);
    for (std::string word; words >> word;) types.push_back(word);
  } else {
    types.assign(std::begin(kTypes), std::end(kTypes));
  }
  return types;
}

TEST(Replay, EverySettledScreenIsTheModelsOnEveryTerminalType) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("dorvantix-replay-" + std::to_string(getpid()));
  std::vector<TerminalType> terminals;
  for (const std::string& type : TypesToPlay()) {
    // What the program reads of the type, asked before the threads start.
    terminals.push_back({type, DepthOf(type), HasCapability(type, "smcup")});
    std::filesystem::create_directories(directory / type);
    std::filesystem::copy_file(DORVANTIX_CURRENCY_FILE, directory / type / "CURRENCY.DAT");
  }
  // The model reads the currency file from where it runs, as the program does.
  std::filesystem::create_directories(directory / "model");
  std::filesystem::copy_file(DORVANTIX_CURRENCY_FILE, directory / "model" / "CURRENCY.DAT");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(directory / "model");
  {
    std::vector<std::jthread> walks;
    for (const TerminalType& terminal : terminals) {
      walks.emplace_back([&terminal, &directory] {
        SCOPED_TRACE("TERM=" + terminal.name);
        Walk(terminal, directory / terminal.name);
      });
    }
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(directory);
}

}  // namespace
