// SPDX-License-Identifier: GPL-2.0-or-later
// The real terminal edition on a pseudo-terminal of the test's own: the test plays the terminal,
// reading what the program writes and typing as a person would.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct PtySize {
  int rows = 25;
  int columns = 80;
  int cell_width = 0;  // pixels of a cell, 0 where the terminal keeps them to itself
  int cell_height = 0;
};

// What a test starts on a pseudo-terminal in place of the terminal edition: the file (looked for
// in PATH when its name has no slash), its arguments (the first its name), its whole environment
// ("NAME=value").
struct Command {
  std::string file;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
};

// The environment the terminal edition is started with: the test's own without the variables of
// the test's own terminal that change what a program draws, TERM set to the type and LC_ALL to a
// UTF-8 locale; variables ("NAME=value") are set in place of those of the same names.
std::vector<std::string> EnvironmentFor(const std::string& type,
                                        const std::vector<std::string>& variables = {});

class ProgramOnPty {
 public:
  // Starts the program in the directory with TERM set to the type, in a UTF-8 locale, without
  // the variables of the test's own terminal that change what the program draws; variables
  // ("NAME=value") are set in place of those of the same names, and the options follow the
  // program's name on its command line. Safe to call from several threads at once.
  ProgramOnPty(const std::string& type, const std::filesystem::path& directory, PtySize size,
               const std::vector<std::string>& variables = {},
               const std::vector<std::string>& options = {});
  // Starts the command in the directory.
  ProgramOnPty(const Command& command, const std::filesystem::path& directory, PtySize size);
  ~ProgramOnPty();
  ProgramOnPty(const ProgramOnPty&) = delete;
  ProgramOnPty& operator=(const ProgramOnPty&) = delete;

  bool Started() const { return pid_ > 0 && master_ >= 0; }
  pid_t Pid() const { return pid_; }
  // What the program wrote within timeout_ms, or empty.
  std::string ReadSome(int timeout_ms);
  // A read found the terminal closed: nothing is left on it to write.
  bool Closed() const { return closed_; }
  // Writes the bytes as typed; a test fails when they cannot all be written.
  void Send(const std::string& bytes);
  void Resize(int rows, int columns);
  // Sends the program a signal, as a terminal or a user might.
  void Signal(int number);
  // The program waits for a key, having taken what was sent since it last did.
  bool WaitsForAKey() const;
  // The program's exit status, once it has ended; -1 when a signal ended it.
  int Wait();

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  long switches_at_send_ = -1;
  bool reaped_ = false;
  bool closed_ = false;
};

}  // namespace testing_support
