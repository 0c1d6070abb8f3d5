// SPDX-License-Identifier: GPL-2.0-or-later
// The program's own files (CURRENCY.DAT, window.conf) saved whole or not at all: new bytes go into
// a file of their own beside the old one, reach the disk, and then take its name; where that would
// lose something the file is (other hard links, an owner or an attribute the new file cannot be
// given) they are written into the file itself, in an order that lets a failure put the old bytes
// back. Every save says what the file holds when it fails.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace files {

// A descriptor closed when this goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();
  int Get() const { return descriptor_; }
  // Hands the descriptor on, no longer closed here.
  int Release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
  }

 private:
  int descriptor_;
};

// What the file holds after a save.
enum class Holds {
  OldBytes,      // its bytes as they were before the save
  NewBytes,      // the new bytes, complete
  MayBeDamaged,  // neither could be made sure of
};

// The end of a save: the system's error of the step that failed (0 when the save completed) and
// what the file holds then.
struct SaveOutcome {
  int error = 0;
  Holds holds = Holds::NewBytes;
  bool Saved() const { return error == 0; }
  explicit operator bool() const { return Saved(); }
};

// The new bytes for the file named target, open as descriptor (for reading and writing, locked
// by the caller as it needs), whose status is status and whose present bytes are old_bytes (as
// far as the new bytes reach at least). A file without other hard links, whose owner, group,
// mode and extended attributes (its ACL among them) a new file can be given, is replaced by one;
// any other is written in place.
SaveOutcome ReplaceBytes(int descriptor, const std::filesystem::path& target,
                         const struct stat& status, std::string_view old_bytes,
                         std::string_view bytes);

// The first save of a file that is not there: a new file with the mode, written whole, takes the
// name. Created false, with nothing changed, when a file of that name has come meanwhile.
struct Created {
  SaveOutcome outcome;
  bool created = false;
};
Created CreateWhole(const std::filesystem::path& target, std::string_view bytes, mode_t mode);

// The mode a new file takes: everything for everyone but what the umask takes away.
mode_t ModeFromUmask();

// Removes the temporary files that saves of target killed part-way left behind: those whose name
// only a save of this program gives, whose maker is no longer running and that no save holds
// locked. A directory that cannot be read leaves them. Called under the file's own lock.
void RemoveStaleTemporaries(const std::filesystem::path& target);

// The temporary files' names begin so: ".CURRENCY.DAT.dorvantix-save-", then the maker's
// process number, "-" and six characters.
std::string TemporaryPrefix(const std::filesystem::path& target);

}  // namespace files
