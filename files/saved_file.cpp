// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/saved_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#ifndef __EMSCRIPTEN__
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace files {
namespace {

constexpr std::string_view kMark = "dorvantix-save-";
constexpr std::size_t kRandomLetters = 6;

SaveOutcome Failed(int error, Holds holds) {
  return SaveOutcome{error == 0 ? EIO : error, holds};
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

int Sync(int descriptor) {
  while (::fsync(descriptor) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

void SyncDirectory(const std::filesystem::path& directory) {
  const int descriptor =
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  // The name has been given; a directory that cannot be synced leaves it to the system.
  ::fsync(descriptor);
  ::close(descriptor);
}

// Copies every extended attribute of the file, its ACL among them, to the new one; false when one
// cannot be read or given.
bool CopyAttributes(int from, int to) {
#ifdef __EMSCRIPTEN__
  // The page's file system in the browser keeps no attributes.
  (void)from;
  (void)to;
  return true;
#else
  ssize_t size = ::flistxattr(from, nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  std::string names(static_cast<std::size_t>(size), '\0');
  size = ::flistxattr(from, names.data(), names.size());
  if (size < 0) return false;
  names.resize(static_cast<std::size_t>(size));
  for (std::size_t at = 0; at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    if (name.empty()) continue;
    ssize_t length = ::fgetxattr(from, name.c_str(), nullptr, 0);
    if (length < 0) return false;
    std::vector<char> value(static_cast<std::size_t>(length));
    length = ::fgetxattr(from, name.c_str(), value.data(), value.size());
    if (length < 0) return false;
    if (::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(length), 0) != 0) {
      return false;
    }
  }
  return true;
#endif
}

// A temporary file of a save, beside the file, under a name only a save gives and made afresh
// (O_EXCL), locked for as long as its save runs, so that a later save can tell one left by a save
// that was killed. Removed again unless it has taken the file's name.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target) {
    std::string name = TemporaryPrefix(target);
    name += std::to_string(::getpid());
    name += '-';
    name.append(kRandomLetters, 'X');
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
  int Get() const { return descriptor_; }
  // Gives it the file's owner and group; false where this user may not.
  bool Own(uid_t owner, gid_t group) {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) return false;
    if (status.st_uid == owner && status.st_gid == group) return true;
    return ::fchown(descriptor_, owner, group) == 0;
  }
  int SetMode(mode_t mode) { return ::fchmod(descriptor_, mode) == 0 ? 0 : errno; }
  int WriteAndSync(std::string_view bytes) {
    std::size_t done = 0;
    if (const int error = TryWriteAt(descriptor_, bytes, 0, done); error != 0) return error;
    return Sync(descriptor_);
  }
  int RenameTo(const std::filesystem::path& file) {
    if (::rename(path_.c_str(), file.c_str()) != 0) return errno;
    kept_ = true;
    return 0;
  }
  // Gives it the file's name unless a file of that name has come meanwhile (EEXIST then).
  int LinkTo(const std::filesystem::path& file) {
    if (::link(path_.c_str(), file.c_str()) == 0) return 0;
    // A file system without hard links: the name is taken as a rename takes it.
    if (errno != EPERM && errno != EOPNOTSUPP) return errno;
    return RenameTo(file);
  }

 private:
  std::string path_;
  int descriptor_ = -1;
  int error_ = 0;
  bool kept_ = false;
};

// The new bytes in a file of their own that then takes the name: all or nothing, even when the
// program or the machine stops part-way. Only where the file loses nothing by it: false, with
// the file untouched, when it has other hard links (they would keep the old bytes), when this
// user cannot give the new file the old one's owner, group, mode and extended attributes, or
// when the directory refuses a new file.
bool ReplaceByRename(int descriptor, const std::filesystem::path& target, const struct stat& status,
                     std::string_view bytes, SaveOutcome& outcome) {
  if (status.st_nlink != 1) return false;
  TemporaryFile temporary(target);
  if (!temporary.Opened() || !temporary.Own(status.st_uid, status.st_gid)) return false;
  // After the owner, which may clear the set-id bits; the attributes after the mode, as the ACL
  // gives the group's bits their final value.
  if (temporary.SetMode(status.st_mode & 07777) != 0) return false;
  if (!CopyAttributes(descriptor, temporary.Get())) return false;
  struct stat made {};
  if (::fstat(temporary.Get(), &made) != 0 || (made.st_mode & 07777) != (status.st_mode & 07777)) {
    return false;
  }
  if (const int error = temporary.WriteAndSync(bytes); error != 0) {
    outcome = Failed(error, Holds::OldBytes);
    return true;
  }
  if (const int error = temporary.RenameTo(target); error != 0) {
    outcome = Failed(error, Holds::OldBytes);
    return true;
  }
  SyncDirectory(target.parent_path());
  outcome = SaveOutcome{};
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
SaveOutcome FailedSynced(int descriptor, int error, Holds holds) {
  ::fsync(descriptor);
  return Failed(error, holds);
}

// The new bytes written into the file itself, then synced. Only the bytes from the first that
// differs are written, and what grows the file goes first, past its end, so that a full disk is
// met before any old byte is changed. Every failure leaves the file with its old bytes and length,
// put back where the write had changed them, or, where they cannot be put back, with the new
// bytes complete; the outcome says which.
SaveOutcome WriteInPlace(int descriptor, const struct stat& status, std::string_view old_bytes,
                         std::string_view bytes) {
  const auto old_size = static_cast<std::size_t>(status.st_size);
  // The old bytes are known as far as the new ones reach.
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
      if (TruncateTo(descriptor, old_size)) return FailedSynced(descriptor, error, Holds::OldBytes);
      return Failed(error, Holds::MayBeDamaged);
    }
  }
  if (const int error = TryWriteAt(descriptor, changed, at, done); error != 0) {
    if (Repair(descriptor, old_bytes.substr(same, done), at) &&
        (bytes.size() <= old_size || TruncateTo(descriptor, old_size))) {
      return FailedSynced(descriptor, error, Holds::OldBytes);
    }
    // The old bytes do not go back: then the new ones, complete, are the file.
    if (Repair(descriptor, changed, at) &&
        (bytes.size() >= old_size || TruncateTo(descriptor, bytes.size()))) {
      return FailedSynced(descriptor, error, Holds::NewBytes);
    }
    return Failed(error, Holds::MayBeDamaged);
  }
  if (bytes.size() < old_size && !TruncateTo(descriptor, bytes.size())) {
    // The old length stays, so the old bytes go back into it.
    const int error = errno;
    if (Repair(descriptor, old_bytes.substr(same, overlap - same), at)) {
      return FailedSynced(descriptor, error, Holds::OldBytes);
    }
    return Failed(error, Holds::MayBeDamaged);
  }
  if (const int error = Sync(descriptor); error != 0) return Failed(error, Holds::NewBytes);
  return SaveOutcome{};
}

// Whether a name is one a save of this program gives its temporary files: the prefix, a process
// number, "-" and six letters or digits; the process number when it is.
bool IsTemporaryName(std::string_view name, std::string_view prefix, pid_t& maker) {
  if (!name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 10) return false;
  if (name.size() != dash + 1 + kRandomLetters) return false;
  long number = 0;
  for (const char c : name.substr(0, dash)) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  for (const char c : name.substr(dash + 1)) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letter) return false;
  }
  maker = static_cast<pid_t>(number);
  return number > 0;
}

bool StillRunning(pid_t process) {
  return ::kill(process, 0) == 0 || errno == EPERM;
}

}  // namespace

Descriptor::~Descriptor() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::string TemporaryPrefix(const std::filesystem::path& target) {
  std::string prefix(1, '.');
  prefix += target.filename().string();
  prefix += '.';
  prefix += kMark;
  return prefix;
}

mode_t ModeFromUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

SaveOutcome ReplaceBytes(int descriptor, const std::filesystem::path& target,
                         const struct stat& status, std::string_view old_bytes,
                         std::string_view bytes) {
  SaveOutcome outcome;
  if (ReplaceByRename(descriptor, target, status, bytes, outcome)) return outcome;
  return WriteInPlace(descriptor, status, old_bytes, bytes);
}

Created CreateWhole(const std::filesystem::path& target, std::string_view bytes, mode_t mode) {
  TemporaryFile temporary(target);
  if (!temporary.Opened()) return {Failed(temporary.Error(), Holds::OldBytes), false};
  if (const int error = temporary.SetMode(mode); error != 0) {
    return {Failed(error, Holds::OldBytes), false};
  }
  if (const int error = temporary.WriteAndSync(bytes); error != 0) {
    return {Failed(error, Holds::OldBytes), false};
  }
  if (const int error = temporary.LinkTo(target); error != 0) {
    if (error == EEXIST) return {SaveOutcome{}, false};
    return {Failed(error, Holds::OldBytes), false};
  }
  SyncDirectory(target.parent_path());
  return {SaveOutcome{}, true};
}

void RemoveStaleTemporaries(const std::filesystem::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  const std::filesystem::path folder = target.parent_path();
  const int directory_descriptor =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_descriptor < 0) return;
  DIR* directory = ::fdopendir(directory_descriptor);
  if (directory == nullptr) {
    ::close(directory_descriptor);
    return;
  }
  // The names first, then the removals, so that removing does not disturb the reading; a read
  // that fails ends the list there.
  std::vector<std::string> names;
  pid_t maker = 0;
  while (const dirent* entry = ::readdir(directory)) {
    if (IsTemporaryName(entry->d_name, prefix, maker)) names.emplace_back(entry->d_name);
  }
  const uid_t user = ::geteuid();
  for (const std::string& name : names) {
    if (!IsTemporaryName(name, prefix, maker) || StillRunning(maker)) continue;
    const int descriptor = ::openat(directory_descriptor, name.c_str(),
                                    O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) continue;
    Descriptor opened(descriptor);
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
        (status.st_uid == user || user == 0) && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
      ::unlinkat(directory_descriptor, name.c_str(), 0);
    }
  }
  ::closedir(directory);
}

}  // namespace files
