// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal the shell gets back when the program crashes or is stopped with Ctrl-Z: an
// interactive bash on a pseudo-terminal runs the real program, its output played on libvterm as
// an xterm, and what the shell is left with compared with what it had before: the modes as
// stty -a shows them, the cursor's shape, blink, visibility and colour, the colours set, the
// alternate screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/emulator.hpp"
#include "support/program_on_pty.hpp"
#include "support/waiting_program.hpp"

namespace {

using Clock = std::chrono::steady_clock;

using testing_support::Describe;
using testing_support::Look;

// The shell's environment: no more than it needs, and the sanitizers' options.
std::vector<std::string> ShellEnvironment(const std::filesystem::path& directory) {
  std::vector<std::string> variables = {"PATH=" + std::string(std::getenv("PATH")),
                                        "HOME=" + directory.string(),
                                        "TERM=xterm-256color",
                                        "LANG=C.UTF-8",
                                        "LC_ALL=C.UTF-8",
                                        "HISTFILE=",
                                        "PS1=$ "};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) variables.push_back(std::string(name) + "=" + value);
  }
  return variables;
}

// An interactive bash on a pseudo-terminal of 80 x 25 in the directory, with the program there;
// the test plays the terminal.
class ShellOnPty {
 public:
  explicit ShellOnPty(const std::filesystem::path& directory)
      : shell_({"/bin/bash", {"bash", "--norc", "--noprofile", "-i"}, ShellEnvironment(directory)},
               directory, {25, 80, 0, 0}) {
    // The terminal's own cursor is a steady block, what xterm's Se puts back.
    terminal_.Play("\033[2 q");
  }

  bool Started() const { return shell_.Started(); }

  // Reads and plays what came within the time, answering as the terminal does.
  void Pump(int timeout_ms) {
    const std::string bytes = shell_.ReadSome(timeout_ms);
    if (bytes.empty()) return;
    seen_ += bytes;
    terminal_.Play(bytes);
    if (const std::string answers = terminal_.TakeAnswers(); !answers.empty()) Type(answers);
  }
  // Waits until the text shown since the last wait matches the pattern; false after 10 s.
  bool WaitFor(const std::string& pattern) {
    const std::regex wanted(pattern);
    std::smatch match;
    for (const auto until = Clock::now() + std::chrono::seconds(10);;) {
      const std::string since = seen_.substr(mark_);
      if (std::regex_search(since, match, wanted)) {
        mark_ += static_cast<std::size_t>(match.position(0) + match.length(0));
        last_match_ = match.str(0);
        return true;
      }
      if (Clock::now() >= until) return false;
      Pump(20);
    }
  }
  const std::string& LastMatch() const { return last_match_; }
  // The last of what the shell and the program wrote, for a failure's message.
  std::string Tail() const {
    return testing::PrintToString(
        seen_.substr(seen_.size() - std::min<std::size_t>(seen_.size(), 400)));
  }
  void Type(const std::string& bytes) { shell_.Send(bytes); }
  void TypeLine(const std::string& line) { Type(line + "\r"); }
  // Plays what the program writes until it waits for a key and has been quiet a while.
  void Settle() {
    const pid_t program = ProgramPid();
    for (const auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
      const std::size_t before = seen_.size();
      Pump(50);
      if (seen_.size() == before &&
          (!testing_support::kSeesWaits || testing_support::WaitsForAKey(program, -1))) {
        return;
      }
    }
  }
  // Types a key to the program once it waits for one, as a person would.
  void TypeKey(const std::string& key) {
    const pid_t program = ProgramPid();
    for (const auto until = Clock::now() + std::chrono::seconds(10);
         testing_support::kSeesWaits && Clock::now() < until &&
         !testing_support::WaitsForAKey(program, blocked_at_key_);) {
      Pump(10);
    }
    blocked_at_key_ = testing_support::TimesBlocked(program);
    Type(key);
  }

  Look LookNow() const { return terminal_.LookNow(); }

  // The program running in the shell's session, or -1.
  pid_t ProgramPid() const {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      const std::size_t close = line.rfind(')');
      if (close == std::string::npos || line.substr(line.find('(') + 1).rfind("dorvantix)", 0))
        continue;
      std::istringstream fields(line.substr(close + 2));
      char state = 0;
      long parent = 0, group = 0, session = 0;
      fields >> state >> parent >> group >> session;
      if (session == shell_.Pid()) return static_cast<pid_t>(std::stol(entry.path().filename()));
    }
    return -1;
  }

 private:
  // libvterm's state alone: the settings are all the test reads of the terminal.
  testing_support::Emulator terminal_{
      25, 80, {.layer = testing_support::EmulatorOptions::Layer::State}};
  std::string seen_;
  std::size_t mark_ = 0;
  std::string last_match_;
  long blocked_at_key_ = -1;
  testing_support::ProgramOnPty shell_;
};

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Restore : public testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("dorvantix-restore-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory_);
    std::filesystem::create_symlink(DORVANTIX_BINARY, directory_ / "dorvantix");
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::filesystem::path directory_;
};

// A crash (the signals a fault raises, sent by hand) gives the shell its modes, its cursor and
// its colours back. Run in a subshell, so that the interactive shell's own repair of the modes
// after a job killed by a signal does not hide what the program left: a script that runs the
// program gets no such repair.
TEST_F(Restore, ACrashGivesTheShellItsTerminalBack) {
  struct Case {
    int signal;
    int status;
  };
  for (const Case c : {Case{SIGSEGV, 139}, Case{SIGABRT, 134}}) {
    SCOPED_TRACE(strsignal(c.signal));
    ShellOnPty shell(directory_);
    ASSERT_TRUE(shell.Started());
    ASSERT_TRUE(shell.WaitFor(R"(\$ $)")) << "no prompt";
    const Look before = shell.LookNow();
    shell.TypeLine(
        R"(ulimit -c 0; (stty -a > before; ./dorvantix; s=$?; stty -a > after; echo "status=$s"))");
    ASSERT_TRUE(shell.WaitFor("Your selection")) << "no main menu: " << shell.Tail();
    const pid_t program = shell.ProgramPid();
    ASSERT_GT(program, 0);
    kill(program, c.signal);
    ASSERT_TRUE(shell.WaitFor("status=[0-9]+")) << "the program did not end: " << shell.Tail();
    EXPECT_EQ(shell.LastMatch(), "status=" + std::to_string(c.status));
    EXPECT_EQ(Contents(directory_ / "after"), Contents(directory_ / "before"));
    EXPECT_FALSE(Contents(directory_ / "before").empty());
    EXPECT_EQ(Describe(shell.LookNow()), Describe(before));
  }
}

// Ctrl-Z leaves the shell the terminal it had; fg gives the program its own again, and the exit
// the shell's once more.
TEST_F(Restore, CtrlZGivesTheShellItsTerminalBack) {
  ShellOnPty shell(directory_);
  ASSERT_TRUE(shell.Started());
  ASSERT_TRUE(shell.WaitFor(R"(\$ $)")) << "no prompt";
  const Look before = shell.LookNow();
  shell.TypeLine("stty -a > before; ./dorvantix");
  ASSERT_TRUE(shell.WaitFor("Your selection")) << "no main menu: " << shell.Tail();
  shell.Settle();
  const Look program = shell.LookNow();
  EXPECT_NE(Describe(program), Describe(before)) << "the program's cursor is the shell's";
  shell.TypeKey("\x1a");
  ASSERT_TRUE(shell.WaitFor("Stopped")) << "Ctrl-Z did not stop the program";
  ASSERT_TRUE(shell.WaitFor(R"(\$ $)")) << "no prompt after Ctrl-Z";
  EXPECT_EQ(Describe(shell.LookNow()), Describe(before)) << "at Ctrl-Z";
  shell.TypeLine(R"x(stty -a > stopped; echo "done=$((1 + 1))")x");
  ASSERT_TRUE(shell.WaitFor("done=2"));
  EXPECT_EQ(Contents(directory_ / "stopped"), Contents(directory_ / "before"));
  // The status is fg's, which is the program's.
  shell.TypeLine(R"(fg; echo "status=$?")");
  ASSERT_TRUE(shell.WaitFor("Your selection")) << "no main menu after fg";
  shell.Settle();
  EXPECT_EQ(Describe(shell.LookNow()), Describe(program)) << "after fg";
  shell.TypeKey("j");
  ASSERT_TRUE(shell.WaitFor("Are you sure"));
  shell.TypeKey("y");
  ASSERT_TRUE(shell.WaitFor("status=[0-9]+")) << "the program did not end: " << shell.Tail();
  EXPECT_EQ(shell.LastMatch(), "status=0");
  EXPECT_EQ(Describe(shell.LookNow()), Describe(before)) << "at the exit";
}

}  // namespace
