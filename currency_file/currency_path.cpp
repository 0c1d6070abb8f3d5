// SPDX-License-Identifier: GPL-2.0-or-later
#include "currency_file/currency_path.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "currency_file/currency_table.hpp"
#include "files/saved_file.hpp"

// Set by the build from the install layout; these are GNU's defaults.
#ifndef DORVANTIX_DATA_DIR
#define DORVANTIX_DATA_DIR "/usr/local/share/dorvantix"
#endif
#ifndef DORVANTIX_DATA_FROM_BINARY
#define DORVANTIX_DATA_FROM_BINARY "../share/dorvantix"
#endif

namespace currency_file {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDataFolder = "dorvantix";

bool IsAbsolute(const char* directory) {
  return directory != nullptr && directory[0] == '/';
}

// Anything at all by that name, a dangling link too.
bool Exists(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

std::string AccountHome() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr) {
    return {};
  }
  return found->pw_dir;
}

// Each missing directory of the path is made for the user alone, as XDG asks.
bool MakeDirectories(const fs::path& directory) {
  struct stat status {};
  if (::stat(directory.c_str(), &status) == 0) return S_ISDIR(status.st_mode);
  if (errno != ENOENT || directory == directory.root_path()) return false;
  if (!MakeDirectories(directory.parent_path())) return false;
  return ::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

// The bytes of a regular file; false for anything else (a pipe would block the program).
bool ReadRegularFile(const fs::path& file, std::string& bytes) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  bool read_all = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  char buffer[4096];
  while (read_all) {
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      read_all = count == 0;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  return read_all;
}

// The copy is written beside its place and linked there only when complete, so that a run that
// fails half-way, or a second run at the same moment, never leaves a partial file by that name.
bool MakeCopy(const fs::path& from, const fs::path& to) {
  std::string bytes;
  if (!ReadRegularFile(from, bytes) || !MakeDirectories(to.parent_path())) return false;
  // A copy that another run made meanwhile is as good as this one.
  return files::CreateWhole(to, bytes, files::ModeFromUmask()).outcome.Saved();
}

struct RunsFile {
  bool users = false;
  std::optional<fs::path> chosen;
};

RunsFile& TheRunsFile() {
  static RunsFile file;
  return file;
}

}  // namespace

const fs::path& CurrencyFilePath() {
  static const fs::path here(kCurrencyFileName);
  RunsFile& file = TheRunsFile();
  if (!file.users) return here;
  if (!file.chosen) file.chosen = ChooseCurrencyFile(UsersCurrencyFile(), InstalledCurrencyFiles());
  return *file.chosen;
}

void UseUsersCurrencyFile() {
  TheRunsFile().users = true;
}

fs::path UsersCurrencyFile(const char* data_home, const char* home, const char* account_home) {
  fs::path base;
  if (IsAbsolute(data_home)) {
    base = data_home;
  } else if (IsAbsolute(home)) {
    base = fs::path(home) / ".local/share";
  } else if (IsAbsolute(account_home)) {
    base = fs::path(account_home) / ".local/share";
  } else {
    return {};
  }
  return base / kDataFolder / kCurrencyFileName;
}

fs::path UsersCurrencyFile() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string account;
  if (!IsAbsolute(data_home) && !IsAbsolute(home)) account = AccountHome();
  return UsersCurrencyFile(data_home, home, account.c_str());
}

std::vector<fs::path> InstalledCurrencyFiles() {
  std::vector<fs::path> files;
  std::error_code error;
  const fs::path binary = fs::read_symlink("/proc/self/exe", error);
  if (!error && binary.is_absolute()) {
    files.push_back(
        (binary.parent_path() / DORVANTIX_DATA_FROM_BINARY / kCurrencyFileName).lexically_normal());
  }
  const fs::path configured = fs::path(DORVANTIX_DATA_DIR) / kCurrencyFileName;
  if (files.empty() || files.front() != configured) files.push_back(configured);
  return files;
}

fs::path ChooseCurrencyFile(const fs::path& users_file, const std::vector<fs::path>& installed) {
  fs::path here(kCurrencyFileName);
  if (Exists(here) || users_file.empty()) return here;
  if (Exists(users_file)) return users_file;
  for (const fs::path& copy : installed) {
    if (MakeCopy(copy, users_file)) break;
  }
  return users_file;
}

}  // namespace currency_file
