// SPDX-License-Identifier: GPL-2.0-or-later
// One save of CURRENCY.DAT in the current directory, as the editor makes it, in a process of its
// own: for the tests that watch a save's system calls or make them fail from outside (strace), or
// run it under a file size limit.
//
// Usage: currency_save_probe [--removed] NUMBER VALUE [FILE_SIZE_LIMIT]
// Loads the file, gives record NUMBER the value text, saves it and prints "saved" or the fatal
// error as the display shows it; status 0 or 1. --removed removes the file between the load and
// the save.
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/fatal.hpp"
#include "currency/currency_saves.hpp"
#include "currency_file/currency_file.hpp"

int main(int argc, char** argv) {
  const bool removed = argc > 1 && std::string(argv[1]) == "--removed";
  if (removed) {
    --argc;
    ++argv;
  }
  if (argc != 3 && argc != 4) {
    std::fputs("usage: currency_save_probe [--removed] NUMBER VALUE [FILE_SIZE_LIMIT]\n", stderr);
    return 2;
  }
  const std::filesystem::path file(currency_file::kCurrencyFileName);
  struct rlimit unlimited {};
  if (getrlimit(RLIMIT_FSIZE, &unlimited) != 0) return 2;
  // What the probe says goes to a file of the test's, past the limit of the save.
  const auto say = [&](const std::string& line) {
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::puts(line.c_str());
  };
  try {
    currency_file::CurrencyTable table = currency_file::LoadCurrencyTable(file);
    const int number = std::atoi(argv[1]);
    table.Record(number).value = argv[2];
    if (removed) std::filesystem::remove(file);
    if (argc == 4) {
      // A write past the limit fails with EFBIG, as one on a full disk fails, instead of
      // ending the process.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit {};
      if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
      limit.rlim_cur = static_cast<rlim_t>(std::strtoull(argv[3], nullptr, 10));
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    }
    currency::SaveCurrencyTable(table, number, file);
  } catch (const console::Fatal& error) {
    say(error.Description());
    return 1;
  }
  say("saved");
  return 0;
}
