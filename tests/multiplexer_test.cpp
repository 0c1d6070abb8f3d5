// SPDX-License-Identifier: GPL-2.0-or-later
// The program inside tmux, whose client runs on a pseudo-terminal of the test's own for an outer
// terminal of 8, 16 or 256 colours played on libvterm: what tmux makes of the program's colours
// there is what a person sees. Every character the conversions' picker shows stays apart from
// its background, the highlight's most of all, and the pane's title is never changed.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/emulator.hpp"
#include "support/program_on_pty.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r"); pipe != nullptr) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The file, written with tmux's settings for the pane.
std::filesystem::path Configure(const std::filesystem::path& file, const std::string& pane_type) {
  std::ofstream(file) << "set -g status off\nset -s escape-time 0\n"
                      << "set -g default-terminal " << pane_type << "\n";
  return file;
}

// tmux's client on a pseudo-terminal of 80 x 25, its server on a socket of the test's own, the
// program the one pane's command.
class TmuxOnPty {
 public:
  TmuxOnPty(const std::string& outer_type, const std::string& pane_type,
            const std::filesystem::path& directory)
      : socket_("dorvantix-multiplexer-" + std::to_string(getpid()) + "-" +
                std::to_string(++servers_)),
        config_(Configure(directory / "tmux.conf", pane_type)),
        client_(
            {"tmux",
             {"tmux", "-u", "-L", socket_, "-f", config_.string(), "new-session", DORVANTIX_BINARY},
             testing_support::EnvironmentFor(outer_type)},
            directory, {25, 80, 0, 0}) {}
  ~TmuxOnPty() { Tmux("kill-server"); }
  TmuxOnPty(const TmuxOnPty&) = delete;
  TmuxOnPty& operator=(const TmuxOnPty&) = delete;

  bool Started() const { return client_.Started(); }
  // A command to the server, its output.
  std::string Tmux(const std::string& command) const {
    return Output("tmux -L " + socket_ + " " + command + " 2>/dev/null");
  }
  void Send(const std::string& bytes) { client_.Send(bytes); }
  // Plays what tmux writes until the screen is as asked, for at most ten seconds.
  bool PlayUntil(const std::function<bool()>& shown) {
    for (const auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
      if (shown()) return true;
      const std::string bytes = client_.ReadSome(50);
      if (client_.Closed()) return shown();
      terminal_.Play(bytes);
      Send(terminal_.TakeAnswers());
    }
    return shown();
  }

  // The outer terminal's screen.
  const testing_support::Emulator& Screen() const { return terminal_; }

 private:
  // Each case has a server of its own: the last one may still be on its way out.
  static inline int servers_ = 0;
  std::string socket_;
  std::filesystem::path config_;
  testing_support::ProgramOnPty client_;
  testing_support::Emulator terminal_{25, 80};
};

bool SameRgb(const VTermColor& a, const VTermColor& b) {
  return a.rgb.red == b.rgb.red && a.rgb.green == b.rgb.green && a.rgb.blue == b.rgb.blue;
}

std::string Rgb(const VTermColor& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.rgb.red, colour.rgb.green,
                colour.rgb.blue);
  return text;
}

TEST(Multiplexer, EveryCharacterOfThePickerStaysApartFromItsBackground) {
  if (Output("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  const std::filesystem::path directory = std::filesystem::temp_directory_path() /
                                          ("dorvantix-multiplexer-" + std::to_string(getpid()));
  // The outer terminals: xterm's and the Linux console's 8 colours, and 256; the panes: tmux's own
  // type, screen's, the outer type passed on (a usual default-terminal), and direct colour.
  for (const std::string outer : {"xterm", "linux", "xterm-256color"}) {
    for (const std::string pane :
         {"tmux-256color", "screen-256color", "xterm-256color", "screen", "tmux-direct"}) {
      SCOPED_TRACE("TERM=" + outer + " outside, " + pane + " in the pane");
      std::filesystem::create_directories(directory);
      TmuxOnPty tmux(outer, pane, directory);
      ASSERT_TRUE(tmux.Started());
      const testing_support::Emulator& screen = tmux.Screen();
      ASSERT_TRUE(tmux.PlayUntil([&] { return screen.Shows("Your selection"); }));
      tmux.Send("i");
      ASSERT_TRUE(tmux.PlayUntil([&] { return screen.Shows("Conversions Menu"); }));
      tmux.Send("1");
      ASSERT_TRUE(tmux.PlayUntil([&] { return screen.Shows("Inches"); }));
      tmux.Send("\033[C");
      // The highlight on Feet, the cursor behind it (row 4, column 49).
      ASSERT_TRUE(tmux.PlayUntil([&] {
        const VTermPos cursor = screen.Cursor();
        return cursor.row == 3 && cursor.col == 48;
      }));
      const std::size_t feet = screen.RowText(3).find("Feet");
      ASSERT_NE(feet, std::string::npos) << screen.RowText(3);
      const auto [foreground, background] = screen.ShownColours(3, static_cast<int>(feet));
      const auto [unit_foreground, unit_background] = screen.ShownColours(3, 3);
      EXPECT_FALSE(SameRgb(foreground, unit_foreground) && SameRgb(background, unit_background))
          << "the highlight looks like the other units";
      for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
          const VTermScreenCell cell = screen.CellAt(row, column);
          if (cell.chars[0] == 0 || cell.chars[0] == U' ') continue;
          const auto [shown, under] = screen.ShownColours(row, column);
          EXPECT_FALSE(SameRgb(shown, under))
              << "row " << row + 1 << ", column " << column + 1 << ": " << Rgb(shown) << " on "
              << Rgb(under) << " in \"" << screen.RowText(row) << "\"";
        }
      }
      EXPECT_EQ(tmux.Tmux("display -p '#{pane_title}'"), tmux.Tmux("display -p '#{host}'"))
          << "the pane's title changed";
      std::filesystem::remove_all(directory);
    }
  }
}

}  // namespace
