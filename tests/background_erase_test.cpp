// SPDX-License-Identifier: GPL-2.0-or-later
// Erasing on terminals with and without background colour erase (bce), whose own background is
// not black: the real program on a pseudo-terminal, its bytes played on libvterm's state layer
// over cells of the test's own, which an erase paints in the current background only where the
// type's terminfo entry has bce (xterm) and in the terminal's own background elsewhere (screen,
// tmux: GNU screen erases so). Every cell's background must be the model's colour: an erase the
// program took to paint the PC's black on a terminal without bce shows as the terminal's light
// background.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console/screen.hpp"
#include "support/emulator.hpp"
#include "support/fakes.hpp"
#include "support/program_on_pty.hpp"
#include "support/program_run.hpp"
#include "support/waiting_program.hpp"
#include "terminal/layout.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRows = 25;
constexpr int kColumns = 80;

std::string Rgb(const VTermColor& colour) {
  std::ostringstream out;
  out << static_cast<int>(colour.rgb.red) << "," << static_cast<int>(colour.rgb.green) << ","
      << static_cast<int>(colour.rgb.blue);
  return out.str();
}

TEST(BackgroundErase, ErasedCellsTakeTheModelsColoursOnALightTerminal) {
  struct Case {
    const char* type;
    bool background_erase;  // as the type's terminal erases
  };
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("dorvantix-erase-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  for (const Case c :
       {Case{"screen", false}, Case{"tmux-256color", false}, Case{"xterm-256color", true}}) {
    SCOPED_TRACE(c.type);
    const terminal::ColourDepth depth = std::string(c.type) == "screen"
                                            ? terminal::ColourDepth::Eight
                                            : terminal::ColourDepth::TwoFiftySix;
    // A light terminal: dark text on a near white background.
    VTermColor foreground;
    VTermColor background;
    vterm_color_rgb(&foreground, 0x20, 0x20, 0x20);
    vterm_color_rgb(&background, 0xF0, 0xF0, 0xE0);
    // libvterm's state over backgrounds of the emulator's own, erased as the type erases.
    testing_support::Emulator emulator(kRows, kColumns,
                                       {.layer = testing_support::EmulatorOptions::Layer::State,
                                        .background_erase = c.background_erase,
                                        .foreground = &foreground,
                                        .background = &background});
    testing_support::ProgramOnPty program(c.type, directory, {kRows, kColumns, 0, 0});
    ASSERT_TRUE(program.Started());
    // Plays what the program writes until it waits for a key and has been quiet a while.
    const auto settle = [&] {
      for (const auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
        const std::string bytes = program.ReadSome(100);
        emulator.Play(bytes);
        program.Send(emulator.TakeAnswers());
        if (bytes.empty() && (!testing_support::kSeesWaits || program.WaitsForAKey())) return;
      }
    };
    testing_support::ScriptedKeys script;
    // The main menu, the Greek alphabet over it, and the menu again.
    for (const std::string& key : {std::string(), std::string("a"), std::string(" ")}) {
      if (!key.empty()) {
        program.Send(key);
        script.Pause().Type(key);
      }
      settle();
      testing_support::ScriptedKeys keys = script;
      const std::vector<console::Frame> frames = testing_support::FramesOfRun(keys);
      ASSERT_FALSE(frames.empty());
      const console::Frame& frame = frames.back();
      int wrong = 0;
      std::string first;
      for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
          const console::Cell& cell = frame.at(row + 1, column + 1);
          const terminal::CellStyle style =
              terminal::StyleOf(cell.foreground, cell.background, depth, frame.mode);
          const std::string wanted = Rgb(emulator.Palette(style.background));
          const std::string shown = Rgb(emulator.BackgroundAt(row, column));
          if (shown != wanted && wrong++ == 0) {
            first = "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1) +
                    ": " + shown + " for " + wanted;
          }
        }
      }
      EXPECT_EQ(wrong, 0) << "after '" << key << "', first at " << first;
    }
  }
  std::filesystem::remove_all(directory);
}

}  // namespace
