// SPDX-License-Identifier: GPL-2.0-or-later
#include "currency/currency_file.hpp"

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
#include "console/screen.hpp"

namespace currency {
namespace {

namespace message = console::message;

constexpr std::string_view kLoadPlace = "LoadCurrencyTable";
constexpr std::string_view kSavePlace = "SaveCurrencyTable";
// Once a save has begun to write, its failures say what the file holds.
constexpr std::string_view kSaveKeptPlace = "SaveCurrencyTable; CURRENCY.DAT is as it was";
constexpr std::string_view kSaveNewPlace = "SaveCurrencyTable; CURRENCY.DAT holds the new value";
constexpr std::string_view kSaveDamagedPlace = "SaveCurrencyTable; CURRENCY.DAT may be damaged";
constexpr int kMostSaveTurns = 100;

// The run-time error a failing system call stands for.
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

[[noreturn]] void FailWith(int error, std::string_view place) {
  console::FatalError(FileErrorMessage(error), place);
}

// A descriptor closed when this goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  int Get() const { return descriptor_; }
  int Release() { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_;
};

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
    if (waited >= kMostLockWait) console::FatalError(message::PermissionDenied, place);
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

// Writes the bytes at the offset; 0 or the error of the write that failed. Done tells how many
// of them went in, so that a failure can put back exactly what it changed.
int TryWriteAt(int descriptor, std::string_view bytes, off_t offset, std::size_t& done) {
  done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::pwrite(descriptor, bytes.data() + done, bytes.size() - done,
                                     offset + static_cast<off_t>(done));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

void WriteAt(int descriptor, std::string_view bytes, off_t offset, std::string_view place) {
  std::size_t done = 0;
  if (const int error = TryWriteAt(descriptor, bytes, offset, done); error != 0) {
    FailWith(error, place);
  }
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The temporary files of saves are hidden beside the file: ".CURRENCY.DAT." and six characters.
std::string TemporaryPrefix(const std::filesystem::path& target) {
  std::string prefix(1, '.');
  prefix += target.filename().string();
  prefix += '.';
  return prefix;
}

// A temporary file of a save, locked for as long as its save runs, so that a later save can
// tell one left by a save that was killed. Removed again unless it has taken the file's name.
class TemporaryFile {
 public:
  // Opened false when the directory refuses a new file. Its failures are raised at the place.
  TemporaryFile(const std::filesystem::path& target, std::string_view place) : place_(place) {
    std::string name = TemporaryPrefix(target);
    name += "XXXXXX";
    path_ = (target.parent_path() / name).string();
    descriptor_ = ::mkostemp(path_.data(), O_CLOEXEC);
    if (descriptor_ < 0) {
      error_ = errno;
      return;
    }
    ::flock(descriptor_, LOCK_EX | LOCK_NB);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!kept_ && descriptor_ >= 0) ::unlink(path_.c_str());
    if (descriptor_ >= 0) ::close(descriptor_);
  }

  bool Opened() const { return descriptor_ >= 0; }
  int Error() const { return error_; }
  // Gives it the file's owner and group; false where this user may not.
  bool Own(uid_t owner, gid_t group) {
    const struct stat status = StatusOf(descriptor_, place_);
    if (status.st_uid == owner && status.st_gid == group) return true;
    return ::fchown(descriptor_, owner, group) == 0;
  }
  void SetMode(mode_t mode) {
    if (::fchmod(descriptor_, mode) != 0) FailWith(errno, place_);
  }
  void WriteAndSync(std::string_view bytes) {
    WriteAt(descriptor_, bytes, 0, place_);
    if (::fsync(descriptor_) != 0) FailWith(errno, place_);
  }
  void RenameTo(const std::filesystem::path& file) {
    if (::rename(path_.c_str(), file.c_str()) != 0) FailWith(errno, place_);
    kept_ = true;
  }
  // Gives it the file's name unless a file of that name has come meanwhile; false then.
  bool LinkTo(const std::filesystem::path& file) {
    if (::link(path_.c_str(), file.c_str()) == 0) return true;
    if (errno == EEXIST) return false;
    // A file system without hard links: the name is taken as a rename takes it.
    if (errno != EPERM && errno != EOPNOTSUPP) FailWith(errno, place_);
    RenameTo(file);
    return true;
  }

 private:
  std::string_view place_;
  std::string path_;
  int descriptor_ = -1;
  int error_ = 0;
  bool kept_ = false;
};

// Removes the temporary files that saves killed part-way left behind: those no running save
// holds locked. Called under the file's own lock.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  const std::filesystem::path directory =
      target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    const int descriptor =
        ::open(entry.path().c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) continue;
    Descriptor opened(descriptor);
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(entry.path().c_str());
    }
  }
}

// A link is written through, as writing into the file itself would.
std::filesystem::path FileBehindLinks(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_symlink(file, error)) return file;
  std::filesystem::path target = std::filesystem::canonical(file, error);
  return error ? file : target;
}

void SyncDirectory(const std::filesystem::path& directory) {
  const int descriptor =
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  // The rename has happened; a directory that cannot be synced leaves it to the system.
  ::fsync(descriptor);
  ::close(descriptor);
}

// The save of a file that is gone: a new file, written whole, takes the name unless another
// save has given the name a file meanwhile (false then).
bool CreateFile(const std::filesystem::path& target, std::string_view bytes) {
  TemporaryFile temporary(target, kSavePlace);
  if (!temporary.Opened()) FailWith(temporary.Error(), kSavePlace);
  temporary.SetMode(0666 & ~CurrentUmask());
  temporary.WriteAndSync(bytes);
  if (!temporary.LinkTo(target)) return false;
  SyncDirectory(target.parent_path());
  return true;
}

// The new bytes in a file of their own that then takes the name: all or nothing, even when the
// program or the machine stops part-way. Only where the file loses nothing by it: false, with
// the file untouched, when it has other hard links (they would keep the old bytes), when this
// user cannot give the new file the old one's owner and group, or when the directory refuses a
// new file.
bool ReplaceByRename(const std::filesystem::path& target, const struct stat& status,
                     std::string_view bytes) {
  if (status.st_nlink != 1) return false;
  TemporaryFile temporary(target, kSaveKeptPlace);
  if (!temporary.Opened() || !temporary.Own(status.st_uid, status.st_gid)) return false;
  // After the owner, which may clear the set-id bits.
  temporary.SetMode(status.st_mode & 07777);
  temporary.WriteAndSync(bytes);
  temporary.RenameTo(target);
  SyncDirectory(target.parent_path());
  return true;
}

// How often a write or a truncation that puts the file right after a failure is tried.
constexpr int kMostRepairTries = 3;

bool Repair(int descriptor, std::string_view bytes, off_t offset) {
  for (int turn = 0; turn < kMostRepairTries; ++turn) {
    std::size_t done = 0;
    if (TryWriteAt(descriptor, bytes, offset, done) == 0) return true;
  }
  return false;
}

bool TruncateTo(int descriptor, std::size_t size) {
  for (int turn = 0; turn < kMostRepairTries; ++turn) {
    if (::ftruncate(descriptor, static_cast<off_t>(size)) == 0) return true;
    if (errno == EINTR) --turn;
  }
  return false;
}

// A failure after the file was put right: what it holds now is sent to the disk as well, as far
// as the disk still takes it.
[[noreturn]] void FailSynced(int descriptor, int error, std::string_view place) {
  ::fsync(descriptor);
  FailWith(error, place);
}

// The new bytes written into the file itself, as the PC program wrote them, then synced. Only
// the bytes from the first that differs are written, and what grows the file goes first, past its
// end, so that a full disk is met before any old byte is changed. Every failure leaves the file
// with its old bytes and length, put back where the write had changed them, or, where they
// cannot be put back, with the new bytes complete; the message says which.
void WriteInPlace(int descriptor, const struct stat& status, std::string_view old_bytes,
                  std::string_view bytes) {
  const auto old_size = static_cast<std::size_t>(status.st_size);
  // The old bytes are known as far as the new ones reach: the new file is within the bound.
  const std::size_t overlap = std::min(bytes.size(), old_size);
  std::size_t same = 0;
  while (same < std::min(overlap, old_bytes.size()) && bytes[same] == old_bytes[same]) ++same;
  const auto at = static_cast<off_t>(same);
  const std::string_view changed = bytes.substr(same, overlap - same);
  std::size_t done = 0;
  if (bytes.size() > old_size) {
    if (const int error =
            TryWriteAt(descriptor, bytes.substr(old_size), static_cast<off_t>(old_size), done);
        error != 0) {
      if (TruncateTo(descriptor, old_size)) FailSynced(descriptor, error, kSaveKeptPlace);
      FailWith(error, kSaveDamagedPlace);
    }
  }
  if (const int error = TryWriteAt(descriptor, changed, at, done); error != 0) {
    if (Repair(descriptor, old_bytes.substr(same, done), at) &&
        (bytes.size() <= old_size || TruncateTo(descriptor, old_size))) {
      FailSynced(descriptor, error, kSaveKeptPlace);
    }
    // The old bytes do not go back: then the new ones, complete, are the file.
    if (Repair(descriptor, changed, at) &&
        (bytes.size() >= old_size || TruncateTo(descriptor, bytes.size()))) {
      FailSynced(descriptor, error, kSaveNewPlace);
    }
    FailWith(error, kSaveDamagedPlace);
  }
  if (bytes.size() < old_size && !TruncateTo(descriptor, bytes.size())) {
    // The old length stays, so the old bytes go back into it.
    const int error = errno;
    if (Repair(descriptor, old_bytes.substr(same, overlap - same), at)) {
      FailSynced(descriptor, error, kSaveKeptPlace);
    }
    FailWith(error, kSaveDamagedPlace);
  }
  if (::fsync(descriptor) != 0) FailWith(errno, kSaveNewPlace);
}

}  // namespace

CurrencyFile::~CurrencyFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

Rest RestOn(console::Screen& screen) {
  return
      [&screen](std::chrono::milliseconds duration) { screen.RestUntil(screen.Now() + duration); };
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
// replaced in it. Then the bytes go in by the safest way that keeps what the file is: a new file
// renamed over it where that loses nothing, else the file written in place.
void SaveCurrencyTable(const CurrencyTable& table, int changed, const std::filesystem::path& file,
                       const Rest& rest) {
  const CurrencyRecord& record = table.Record(changed);
  SaveCurrencyChanges(
      table, [&](CurrencyTable& current) { current.Record(changed) = record; }, file, rest);
}

void SaveCurrencyChanges(const CurrencyTable& table,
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
      if (CreateFile(target, WrittenForm(whole))) return;
      continue;
    }
    // A file without any write permission is read-only for every user, as the PC's read-only
    // mark was, the superuser included.
    if (S_ISREG(named.st_mode) && (named.st_mode & 0222) == 0) FailWith(EACCES, kSavePlace);
    Descriptor opened(OpenLocked(target, O_RDWR, LOCK_EX, rest, kSavePlace));
    RemoveStaleTemporaries(target);
    const std::string old_bytes = ReadBounded(opened.Get(), kSavePlace);
    CurrencyTable current = TableOfFileBytes(old_bytes);
    change(current);
    const std::string bytes = WrittenForm(current);
    const struct stat status = StatusOf(opened.Get(), kSavePlace);
    if (old_bytes == bytes && static_cast<std::size_t>(status.st_size) == bytes.size()) return;
    if (!ReplaceByRename(target, status, bytes)) {
      WriteInPlace(opened.Get(), status, old_bytes, bytes);
    }
    return;
  }
  FailWith(EAGAIN, kSavePlace);
}

}  // namespace currency
