// SPDX-License-Identifier: GPL-2.0-or-later
// CURRENCY.DAT on the disk: opened without waiting on what is not a plain file, read within its
// bound, locked against the saves of other copies of the program, and saved so that a failure
// leaves either its old bytes or its new ones.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

#include <string_view>

#include "currency_file/currency_path.hpp"
#include "currency_file/currency_table.hpp"
#include "files/saved_file.hpp"

namespace currency_file {

// How a file operation lets time pass while another program holds CURRENCY.DAT locked (the
// screens rest on the console, where a signal or a closed terminal still ends the run); without
// one the thread sleeps.
using Rest = std::function<void(std::chrono::milliseconds)>;

// The run-time error a failing system call stands for ("Disk full" for ENOSPC).
std::string_view FileErrorMessage(int error);

// How long a load or a save waits for another program to let go of the file before it is fatal
// ("Permission denied"); a save of another copy of this program holds it a few milliseconds.
inline constexpr std::chrono::milliseconds kMostLockWait{5000};

// CURRENCY.DAT opened for reading and locked against saves, closed when this goes out of scope.
class CurrencyFile {
 public:
  explicit CurrencyFile(int descriptor) : descriptor_(descriptor) {}
  CurrencyFile(CurrencyFile&& other) noexcept : descriptor_(other.descriptor_) {
    other.descriptor_ = -1;
  }
  CurrencyFile& operator=(CurrencyFile&&) = delete;
  ~CurrencyFile();
  int Descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

// The first step of a load: a missing file is fatal ("File not found") before anything else of
// the screen is drawn, and so is a name that is not a plain file (a directory, a device, a pipe:
// "Path/File access error"), found without waiting on it.
CurrencyFile OpenCurrencyFile(const std::filesystem::path& file = CurrencyFilePath(),
                              const Rest& rest = {});
// The rest of a load: reads the file, closes it and returns the table.
CurrencyTable LoadCurrencyTable(CurrencyFile file);
CurrencyTable LoadCurrencyTable(const std::filesystem::path& file = CurrencyFilePath(),
                                const Rest& rest = {});

// What a save ends with: 0 or the system's error, and what CURRENCY.DAT holds then.
using files::Holds;
using files::SaveOutcome;

// Saves the record numbered changed: under the file's lock it is written into the file as it
// stands then, so that a value another copy of the program saved meanwhile stays. A file that is
// gone is written whole from the table. A failure before the save has begun to change anything
// (the file cannot be opened or locked, is read-only, or no longer reads as a table) is raised as
// a load's failures are, as a fatal error at "SaveCurrencyTable"; once it has begun, the outcome
// says what the file holds: its old bytes, or the new ones complete where the old cannot be put
// back, or, where neither can be made sure of, that it may be damaged.
[[nodiscard]] SaveOutcome SaveCurrencyRecord(const CurrencyTable& table, int changed,
                                             const std::filesystem::path& file = CurrencyFilePath(),
                                             const Rest& rest = {});

// The save of several values at once, under the same lock and by the same ways as
// SaveCurrencyRecord: change is given the file's records as they stand under the lock, so that it
// can keep what another copy of the program saved meanwhile, and only what it changes is written.
// A file that is gone is written whole from table, given to change first. An exception from
// change leaves the file untouched; so does a change that leaves its bytes as they are.
[[nodiscard]] SaveOutcome SaveCurrencyChanges(
    const CurrencyTable& table, const std::function<void(CurrencyTable& current)>& change,
    const std::filesystem::path& file = CurrencyFilePath(), const Rest& rest = {});

}  // namespace currency_file
