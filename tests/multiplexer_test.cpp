// SPDX-License-Identifier: GPL-2.0-or-later
// The program inside tmux, whose client runs on a pseudo-terminal of the test's own for an outer
// terminal of 8, 16 or 256 colours played on libvterm: what tmux makes of the program's colours
// there is what a person sees. Every character the conversions' picker shows stays apart from
// its background, the highlight's most of all, and the pane's title is never changed.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/emulator.hpp"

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

// tmux's client on a pseudo-terminal of 80 x 25, its server on a socket of the test's own, the
// program the one pane's command.
class TmuxOnPty {
 public:
  TmuxOnPty(const std::string& outer_type, const std::string& pane_type,
            const std::filesystem::path& directory)
      : socket_("dorvantix-multiplexer-" + std::to_string(getpid()) + "-" +
                std::to_string(++servers_)),
        config_(directory / "tmux.conf") {
    std::ofstream(config_) << "set -g status off\nset -s escape-time 0\n"
                           << "set -g default-terminal " << pane_type << "\n";
    const std::string outer = "TERM=" + outer_type;
    const std::string where = directory.string();
    const std::string config = config_.string();
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(where.c_str()) != 0) _exit(127);
      unsetenv("TMUX");
      unsetenv("STY");
      unsetenv("NO_COLOR");
      putenv(const_cast<char*>(outer.c_str()));
      setenv("LC_ALL", "C.UTF-8", 1);
      execlp("tmux", "tmux", "-u", "-L", socket_.c_str(), "-f", config.c_str(), "new-session",
             DORVANTIX_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~TmuxOnPty() {
    Tmux("kill-server");
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  TmuxOnPty(const TmuxOnPty&) = delete;
  TmuxOnPty& operator=(const TmuxOnPty&) = delete;

  bool Started() const { return pid_ > 0 && master_ >= 0; }
  // A command to the server, its output.
  std::string Tmux(const std::string& command) const {
    return Output("tmux -L " + socket_ + " " + command + " 2>/dev/null");
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Plays what tmux writes until the screen is as asked, for at most ten seconds.
  bool PlayUntil(const std::function<bool()>& shown) {
    for (const auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
      if (shown()) return true;
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 50) <= 0) continue;
      char buffer[65536];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return shown();
      terminal_.Play(std::string_view(buffer, static_cast<std::size_t>(n)));
      if (const std::string answers = terminal_.TakeAnswers(); !answers.empty()) Send(answers);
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
  testing_support::Emulator terminal_{25, 80};
  int master_ = -1;
  pid_t pid_ = -1;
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
