// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/program_on_pty.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <vector>

#include "support/waiting_program.hpp"

// Runs a program as the child of a pseudo-terminal whose master end the test holds. The
// environment and argument list are built first, then the constructor forks and the child executes
// the command. Afterwards the test reads output and sends bytes, sizes or signals through the same
// object. Each of those sends first records how often the child has blocked, and WaitsForAKey
// compares against that count. The destructor ends a child that Wait has not collected.
extern char** environ;

namespace testing_support {

namespace {

winsize SizeOf(const PtySize& size) {
  winsize out{};
  out.ws_row = static_cast<unsigned short>(size.rows);
  out.ws_col = static_cast<unsigned short>(size.columns);
  out.ws_xpixel = static_cast<unsigned short>(size.columns * size.cell_width);
  out.ws_ypixel = static_cast<unsigned short>(size.rows * size.cell_height);
  return out;
}

// Without a '=' find gives npos, so the whole string counts as the name.
std::string NameOf(const std::string& variable) {
  return variable.substr(0, variable.find('='));
}

}  // namespace

std::vector<std::string> EnvironmentFor(const std::string& type,
                                        const std::vector<std::string>& given) {
  std::vector<std::string> variables = given;
  const auto is_given = [&given](const std::string& name) {
    for (const std::string& variable : given) {
      if (NameOf(variable) == name) return true;
    }
    return false;
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    const std::string name = NameOf(variable);
    // An inherited variable gives way to a given one of the same name, so the list does not hold
    // both: with NO_COLOR=1 given, that entry stays and the inherited NO_COLOR is dropped.
    if (is_given(name)) continue;
    if (name == "TERM" || name == "LC_ALL" || name == "NO_COLOR" || name == "COLORFGBG" ||
        name == "XTERM_VERSION" || name == "TMUX" || name == "STY") {
      continue;
    }
    variables.push_back(variable);
  }
  variables.push_back("TERM=" + type);
  if (!is_given("LC_ALL")) variables.push_back("LC_ALL=C.UTF-8");
  return variables;
}

namespace {

Command ProgramCommand(const std::string& type, const std::vector<std::string>& given,
                       const std::vector<std::string>& options) {
  Command command{DORVANTIX_BINARY, {"dorvantix"}, EnvironmentFor(type, given)};
  command.arguments.insert(command.arguments.end(), options.begin(), options.end());
  return command;
}

}  // namespace

ProgramOnPty::ProgramOnPty(const std::string& type, const std::filesystem::path& directory,
                           PtySize size, const std::vector<std::string>& given,
                           const std::vector<std::string>& options)
    : ProgramOnPty(ProgramCommand(type, given, options), directory, size) {}

ProgramOnPty::ProgramOnPty(const Command& command, const std::filesystem::path& directory,
                           PtySize size) {
  // Everything the child needs is made before the fork: with other threads running, the child
  // may only make calls that are safe after a fork until it executes the program.
  std::vector<std::string> variables = command.environment;
  // These pointers lead into the strings of variables, which must not be resized or destroyed
  // before the exec. The closing null marks the end of the list for execvpe.
  std::vector<char*> environment;
  environment.reserve(variables.size() + 1);
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  const std::string where = directory.string();
  std::vector<std::string> words = command.arguments;
  std::vector<char*> arguments;
  arguments.reserve(words.size() + 1);
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  winsize window = SizeOf(size);
  pid_ = forkpty(&master_, nullptr, nullptr, &window);
  if (pid_ == 0) {
    // _exit skips the exit handlers and stdio buffers copied from the test process, which exit
    // would run and flush a second time.
    if (chdir(where.c_str()) != 0) _exit(127);
    execvpe(command.file.c_str(), arguments.data(), environment.data());
    _exit(127);
  }
}

ProgramOnPty::~ProgramOnPty() {
  // Once reaped, the pid may belong to another process, so it must not be signalled again.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

std::string ProgramOnPty::ReadSome(int timeout_ms) {
  pollfd ready{master_, POLLIN, 0};
  // A timeout or a failed poll returns empty and leaves closed_ alone. A hangup also ends the
  // poll, though only POLLIN is asked for, and the read then sets closed_.
  if (poll(&ready, 1, timeout_ms) <= 0) return {};
  char buffer[65536];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) closed_ = true;
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

void ProgramOnPty::Send(const std::string& bytes) {
  if (bytes.empty()) return;
  // Counted before the write: a quick program could take the bytes and block again before a later
  // count, and that new wait would then look like the old one.
  switches_at_send_ = TimesBlocked(pid_);
  ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void ProgramOnPty::Resize(int rows, int columns) {
  switches_at_send_ = TimesBlocked(pid_);
  const winsize size = SizeOf({rows, columns, 0, 0});
  ioctl(master_, TIOCSWINSZ, &size);
}

void ProgramOnPty::Signal(int number) {
  switches_at_send_ = TimesBlocked(pid_);
  kill(pid_, number);
}

bool ProgramOnPty::WaitsForAKey() const {
  return testing_support::WaitsForAKey(pid_, switches_at_send_);
}

int ProgramOnPty::Wait() {
  int status = 0;
  waitpid(pid_, &status, 0);
  reaped_ = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
