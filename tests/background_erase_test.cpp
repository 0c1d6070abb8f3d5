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
#include "support/fakes.hpp"
#include "support/program_on_pty.hpp"
#include "support/program_run.hpp"
#include "support/waiting_program.hpp"
#include "terminal/layout.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRows = 25;
constexpr int kColumns = 80;

// libvterm's state with a grid of backgrounds of the test's own, erased as the type erases.
class ErasingTerminal {
 public:
  explicit ErasingTerminal(bool background_erase)
      : background_erase_(background_erase),
        vterm_(vterm_new(kRows, kColumns)),
        state_(vterm_obtain_state(vterm_)),
        cells_(static_cast<std::size_t>(kRows * kColumns)) {
    vterm_set_utf8(vterm_, 1);
    // A light terminal: dark text on a near white background.
    VTermColor foreground;
    VTermColor background;
    vterm_color_rgb(&foreground, 0x20, 0x20, 0x20);
    vterm_color_rgb(&background, 0xF0, 0xF0, 0xE0);
    vterm_state_set_default_colors(state_, &foreground, &background);
    callbacks_.putglyph = [](VTermGlyphInfo*, VTermPos pos, void* user) {
      auto* self = static_cast<ErasingTerminal*>(user);
      self->At(pos) = self->PenBackground();
      return 1;
    };
    callbacks_.erase = [](VTermRect rect, int, void* user) {
      static_cast<ErasingTerminal*>(user)->Erase(rect);
      return 1;
    };
    callbacks_.moverect = [](VTermRect dest, VTermRect src, void* user) {
      static_cast<ErasingTerminal*>(user)->Move(dest, src);
      return 1;
    };
    callbacks_.scrollrect = [](VTermRect rect, int downward, int rightward, void* user) {
      vterm_scroll_rect(
          rect, downward, rightward,
          [](VTermRect dest, VTermRect src, void* self) {
            static_cast<ErasingTerminal*>(self)->Move(dest, src);
            return 1;
          },
          [](VTermRect erased, int, void* self) {
            static_cast<ErasingTerminal*>(self)->Erase(erased);
            return 1;
          },
          user);
      return 1;
    };
    vterm_state_set_callbacks(state_, &callbacks_, this);
    vterm_state_reset(state_, 1);
    for (VTermColor& cell : cells_) cell = DefaultBackground();
    vterm_output_set_callback(
        vterm_,
        [](const char* bytes, std::size_t length, void* user) {
          static_cast<ErasingTerminal*>(user)->answers_.append(bytes, length);
        },
        this);
  }
  ~ErasingTerminal() { vterm_free(vterm_); }
  ErasingTerminal(const ErasingTerminal&) = delete;
  ErasingTerminal& operator=(const ErasingTerminal&) = delete;

  void Play(const std::string& bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }
  std::string TakeAnswers() { return std::exchange(answers_, {}); }

  // The background shown at a cell, as red, green and blue.
  VTermColor Shown(int row, int column) const {
    VTermColor colour = cells_[static_cast<std::size_t>(row * kColumns + column)];
    if (VTERM_COLOR_IS_DEFAULT_BG(&colour)) return DefaultBackground();
    vterm_state_convert_color_to_rgb(state_, &colour);
    return colour;
  }
  VTermColor Palette(int index) const {
    VTermColor colour;
    vterm_state_get_palette_color(state_, index, &colour);
    vterm_state_convert_color_to_rgb(state_, &colour);
    return colour;
  }

 private:
  VTermColor& At(VTermPos pos) {
    return cells_[static_cast<std::size_t>(pos.row * kColumns + pos.col)];
  }
  VTermColor PenBackground() const {
    VTermValue value{};
    vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &value);
    return value.color;
  }
  VTermColor DefaultBackground() const {
    VTermColor foreground;
    VTermColor background;
    vterm_state_get_default_colors(state_, &foreground, &background);
    return background;
  }
  void Erase(VTermRect rect) {
    const VTermColor paint = background_erase_ ? PenBackground() : DefaultBackground();
    for (int row = rect.start_row; row < rect.end_row; ++row) {
      for (int column = rect.start_col; column < rect.end_col; ++column) {
        At({row, column}) = paint;
      }
    }
  }
  void Move(VTermRect dest, VTermRect src) {
    const std::vector<VTermColor> before = cells_;
    for (int row = 0; row < dest.end_row - dest.start_row; ++row) {
      for (int column = 0; column < dest.end_col - dest.start_col; ++column) {
        At({dest.start_row + row, dest.start_col + column}) = before[static_cast<std::size_t>(
            (src.start_row + row) * kColumns + src.start_col + column)];
      }
    }
  }

  bool background_erase_;
  VTerm* vterm_;
  VTermState* state_;
  VTermStateCallbacks callbacks_{};
  std::vector<VTermColor> cells_;
  std::string answers_;
};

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
    ErasingTerminal emulator(c.background_erase);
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
          const std::string shown = Rgb(emulator.Shown(row, column));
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
