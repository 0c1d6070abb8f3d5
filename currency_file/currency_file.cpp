// SPDX-License-Identifier: GPL-2.0-or-later
#include "currency_file/currency_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "console/fatal.hpp"
#include "files/saved_file.hpp"

namespace currency_file {
namespace {

namespace message = console::message;

constexpr std::string_view kLoadPlace = "LoadCurrencyTable";
constexpr std::string_view kSavePlace = "SaveCurrencyTable";
constexpr int kMostSaveTurns = 100;

[[noreturn]] void FailWith(int error, std::string_view place) {
  throw console::Fatal(FileErrorMessage(error), place);
}

using files::Descriptor;

struct stat StatusOf(int descriptor, std::string_view place) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) FailWith(errno, place);
  return status;
}

// Opens a name that must be a plain file. O_NONBLOCK lets a pipe or a device answer at once
// instead of holding the program in open(); such a name is then refused as a directory is.
int OpenPlainFile(const std::filesystem::path& file, int flags, std::string_view place) {
  const int descriptor = ::open(file.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) FailWith(errno, place);
  Descriptor opened(descriptor);
  const struct stat status = StatusOf(descriptor, place);
  if (!S_ISREG(status.st_mode)) FailWith(S_ISDIR(status.st_mode) ? EISDIR : ENXIO, place);
  const int file_flags = ::fcntl(descriptor, F_GETFL);
  if (file_flags < 0 || ::fcntl(descriptor, F_SETFL, file_flags & ~O_NONBLOCK) != 0) {
    FailWith(errno, place);
  }
  return opened.Release();
}

void RestFor(const Rest& rest, std::chrono::milliseconds duration) {
  if (rest) {
    rest(duration);
  } else {
    std::this_thread::sleep_for(duration);
  }
}

// Takes the lock, waiting while another program holds it. The wait rests in short steps, so that
// the console can end the run meanwhile. A file system without locks is used without one.
void Lock(int descriptor, int operation, const Rest& rest, std::string_view place) {
  constexpr std::chrono::milliseconds kStep{20};
  for (std::chrono::milliseconds waited{0};;) {
    if (::flock(descriptor, operation | LOCK_NB) == 0) return;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return;
    if (waited >= kMostLockWait) throw console::Fatal(message::PermissionDenied, place);
    RestFor(rest, kStep);
    waited += kStep;
  }
}

// Whether the name still stands for the open file: a save that replaced the file while this
// program waited for its lock leaves the lock on a file that has no name any more.
bool StillNamed(int descriptor, const std::filesystem::path& file, std::string_view place) {
  const struct stat open = StatusOf(descriptor, place);
  struct stat named {};
  return ::stat(file.c_str(), &named) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

// Opens the file for the operation and locks it: shared for a load, exclusive for a save.
int OpenLocked(const std::filesystem::path& file, int flags, int operation, const Rest& rest,
               std::string_view place) {
  for (int turn = 0; turn < kMostSaveTurns; ++turn) {
    Descriptor opened(OpenPlainFile(file, flags, place));
    Lock(opened.Get(), operation, rest, place);
    if (StillNamed(opened.Get(), file, place)) return opened.Release();
  }
  FailWith(EAGAIN, place);
}

// The file's first kMostFileBytes + 1 bytes at most: one more than the bound tells that the file
// goes on past it.
std::string ReadBounded(int descriptor, std::string_view place) {
  std::string bytes;
  char buffer[16384];
  while (bytes.size() <= kMostFileBytes) {
    const std::size_t wanted = std::min(sizeof buffer, kMostFileBytes + 1 - bytes.size());
    const ssize_t count = ::read(descriptor, buffer, wanted);
    if (count < 0) {
      if (errno == EINTR) continue;
      FailWith(errno, place);
    }
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

// A link is written through, as writing into the file itself would.
std::filesystem::path FileBehindLinks(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_symlink(file, error)) return file;
  std::filesystem::path target = std::filesystem::canonical(file, error);
  return error ? file : target;
}

}  // namespace

std::string_view FileErrorMessage(int error) {
  switch (error) {
    case ENOENT:
      return message::FileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case ENXIO:  // a pipe without a reader, a socket, a device that is not there
    case ENODEV:
      return message::PathFileAccessError;
    case EAGAIN:
      return message::PermissionDenied;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return message::PathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return message::DiskFull;
    case EMFILE:
    case ENFILE:
      return message::TooManyFiles;
    default:
      return message::DeviceIoError;
  }
}

CurrencyFile::~CurrencyFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

CurrencyFile OpenCurrencyFile(const std::filesystem::path& file, const Rest& rest) {
  return CurrencyFile(OpenLocked(file, O_RDONLY, LOCK_SH, rest, kLoadPlace));
}

CurrencyTable LoadCurrencyTable(CurrencyFile file) {
  return TableOfFileBytes(ReadBounded(file.Descriptor(), kLoadPlace));
}

CurrencyTable LoadCurrencyTable(const std::filesystem::path& file, const Rest& rest) {
  return LoadCurrencyTable(OpenCurrencyFile(file, rest));
}

// A save must never take back a value that another copy of the program saved after this one
// loaded: under the exclusive lock the file is read as it stands and only the changed record is
// replaced in it. Then the bytes go in by the safest way that keeps what the file is (files/).
SaveOutcome SaveCurrencyRecord(const CurrencyTable& table, int changed,
                               const std::filesystem::path& file, const Rest& rest) {
  const CurrencyRecord& record = table.Record(changed);
  return SaveCurrencyChanges(
      table, [&](CurrencyTable& current) { current.Record(changed) = record; }, file, rest);
}

SaveOutcome SaveCurrencyChanges(const CurrencyTable& table,
                                const std::function<void(CurrencyTable& current)>& change,
                                const std::filesystem::path& file, const Rest& rest) {
  const std::filesystem::path target = FileBehindLinks(file);
  // Each turn ends in a save unless another save replaced or created the file meanwhile.
  for (int turn = 0; turn < kMostSaveTurns; ++turn) {
    struct stat named {};
    if (::stat(target.c_str(), &named) != 0) {
      if (errno != ENOENT) FailWith(errno, kSavePlace);
      // A link to a file that is not there.
      if (::lstat(target.c_str(), &named) == 0) FailWith(ENOTDIR, kSavePlace);
      CurrencyTable whole = table;
      change(whole);
      const files::Created created =
          files::CreateWhole(target, WrittenForm(whole), files::ModeFromUmask());
      // Nothing was there, and nothing is: the failure is raised as one before the save began.
      if (!created.outcome.Saved()) FailWith(created.outcome.error, kSavePlace);
      if (created.created) return SaveOutcome{};
      continue;
    }
    // A file without any write permission is read-only for every user, as the PC's read-only
    // mark was, the superuser included.
    if (S_ISREG(named.st_mode) && (named.st_mode & 0222) == 0) FailWith(EACCES, kSavePlace);
    Descriptor opened(OpenLocked(target, O_RDWR, LOCK_EX, rest, kSavePlace));
    files::RemoveStaleTemporaries(target);
    const std::string old_bytes = ReadBounded(opened.Get(), kSavePlace);
    CurrencyTable current = TableOfFileBytes(old_bytes);
    change(current);
    const std::string bytes = WrittenForm(current);
    const struct stat status = StatusOf(opened.Get(), kSavePlace);
    if (old_bytes == bytes && static_cast<std::size_t>(status.st_size) == bytes.size()) {
      return SaveOutcome{};
    }
    return files::ReplaceBytes(opened.Get(), target, status, old_bytes, bytes);
  }
  FailWith(EAGAIN, kSavePlace);
}

}  // namespace currency_file
