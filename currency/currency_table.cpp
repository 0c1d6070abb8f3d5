/*
 * Reads the currency file into a table of numbered name and value records and writes such a table
 * back. Loading gathers all bytes first, cuts them at Ctrl-Z and then takes fields in sequence, a
 * name and a value for each record. Saving writes the whole table to a temporary file beside the
 * target, syncs it and renames it over the target, so a failure before the rename leaves the old
 * file as it was. System call failures that matter to the result end the program with a run-time
 * error naming the load or the save.
 */
#include "currency/currency_table.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <system_error>
#include <utility>

#include "console/fatal.hpp"

namespace currency {
namespace {

namespace message = console::message;

constexpr std::string_view kLoadPlace = "LoadCurrencyTable";
constexpr std::string_view kSavePlace = "SaveCurrencyTable";
constexpr char kEndOfFile = '\x1a';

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
      return message::PathFileAccessError;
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

// The position must be on a CR. An LF directly after it goes too, so CR LF and a lone CR each
// count as one line end.
void ConsumeLineEnd(std::string_view bytes, std::size_t& at) {
  ++at;  // the CR
  if (at < bytes.size() && bytes[at] == '\n') ++at;
}

// One field by the reading rules; false when the bytes end before a field begins.
bool ReadField(std::string_view bytes, std::size_t& at, console::Text& field) {
  while (at < bytes.size() && bytes[at] == ' ') ++at;
  if (at == bytes.size()) return false;
  // Cleared only once a field is known to begin, so a false return leaves the caller's text alone.
  field.clear();
  // Inside quotes commas, CRs and LFs are part of the text, and only NULs are dropped. Without a
  // closing quote the field runs to the end of the bytes.
  if (bytes[at] == '"') {
    for (++at; at < bytes.size() && bytes[at] != '"'; ++at) {
      if (bytes[at] != '\0') field += bytes[at];
    }
    if (at < bytes.size()) ++at;
    while (at < bytes.size() && bytes[at] == ' ') ++at;
    // Only one comma or line end is taken after the closing quote. Anything else stays for the
    // next field: "AB"C, reads as AB and then C.
    if (at < bytes.size() && bytes[at] == ',') {
      ++at;
    } else if (at < bytes.size() && bytes[at] == '\r') {
      ConsumeLineEnd(bytes, at);
    }
    return true;
  }
  while (at < bytes.size()) {
    const char c = bytes[at];
    if (c == ',') {
      ++at;
      break;
    }
    if (c == '\r') {
      ConsumeLineEnd(bytes, at);
      break;
    }
    ++at;
    // For example 12, LF, CR, 34 reads as the single field 1234, because the CR after an LF is
    // swallowed here and does not end the field.
    if (c == '\n') {
      // An LF alone does not end an unquoted field: it goes, with the LFs after it and one CR.
      while (at < bytes.size() && bytes[at] == '\n') ++at;
      if (at < bytes.size() && bytes[at] == '\r') ++at;
    } else if (c != '\0') {
      field += c;
    }
  }
  // Spaces and tabs go from the front but only spaces from the end, so a trailing tab stays. A
  // field of nothing but blanks becomes empty, and is still a field.
  const std::size_t first = field.find_first_not_of(" \t");
  if (first == std::string::npos) {
    field.clear();
  } else {
    field.erase(0, first);
    field.erase(field.find_last_not_of(' ') + 1);
  }
  return true;
}

mode_t CurrentUmask() {
  // The mask can be read only by setting it, so it is set to 0 and put back at once. It belongs to
  // the whole process, not to one thread.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The temporary file of a save, removed again unless it has taken the file's name.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {
    // The path must end in XXXXXX. The call overwrites those characters with the name it chose,
    // and the later rename and unlink use that name.
    descriptor_ = ::mkostemp(path_.data(), O_CLOEXEC);
    if (descriptor_ < 0) FailWith(errno, kSavePlace);
  }
  // A copy would close the same descriptor and remove the same file a second time.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!kept_) ::unlink(path_.c_str());
  }

  void Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        FailWith(errno, kSavePlace);
      }
      // A write may take fewer bytes than it was offered, so the loop goes on with the rest.
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  void SetMode(mode_t mode) {
    if (::fchmod(descriptor_, mode) != 0) FailWith(errno, kSavePlace);
  }
  // Must come before RenameTo: the file's name should not pass to contents that have not reached
  // the disk.
  void SyncAndClose() {
    if (::fsync(descriptor_) != 0) FailWith(errno, kSavePlace);
    const int descriptor = descriptor_;
    // Forgotten before the close, so that the destructor does not close the same number again.
    descriptor_ = -1;
    if (::close(descriptor) != 0) FailWith(errno, kSavePlace);
  }
  void RenameTo(const std::filesystem::path& file) {
    if (::rename(path_.c_str(), file.c_str()) != 0) FailWith(errno, kSavePlace);
    // Set only after the rename succeeded, since the destructor removes the temporary name while
    // this is false.
    kept_ = true;
  }

 private:
  std::string path_;
  int descriptor_ = -1;
  bool kept_ = false;
};

// A link is written through, as writing into the file itself would.
std::filesystem::path FileBehindLinks(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_symlink(file, error)) return file;
  // Follows a chain of links to its end. When that fails, the name is used as it was given.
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

// Record numbers start at 1 and array positions at 0, so 1 gives 0 and 162 gives 161. A number
// outside the range ends the program before the array is touched.
std::size_t IndexOf(int number) {
  if (number < 1 || number > kCurrencyCount) {
    console::FatalError(message::SubscriptOutOfRange, "CurrencyTable");
  }
  return static_cast<std::size_t>(number - 1);
}

}  // namespace

CurrencyRecord& CurrencyTable::Record(int number) {
  return records_[IndexOf(number)];
}

const CurrencyRecord& CurrencyTable::Record(int number) const {
  return records_[IndexOf(number)];
}

// Without an underscore the find gives npos and the whole name comes back.
console::Text CurrencyPart(std::string_view name) {
  return console::Text(name.substr(0, name.find('_')));
}

// The split is at the first underscore, so A_B_C gives the country B_C.
console::Text CountryPart(std::string_view name) {
  const std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return {};
  return console::Text(name.substr(underscore + 1));
}

CurrencyTable ReadCurrencyTable(std::string_view bytes) {
  // Ctrl-Z ends the file: nothing from it on is read.
  bytes = bytes.substr(0, bytes.find(kEndOfFile));
  CurrencyTable table;
  std::size_t at = 0;
  for (int number = 1; number <= kCurrencyCount; ++number) {
    CurrencyRecord& record = table.Record(number);
    // The name must be read before the value, as both move the same position. Line ends and commas
    // separate fields alike, and bytes after the last record are ignored.
    if (!ReadField(bytes, at, record.name) || !ReadField(bytes, at, record.value)) {
      console::FatalError(message::InputPastEndOfFile, kLoadPlace);
    }
  }
  return table;
}

// Fields go out unquoted and no Ctrl-Z is added, so quotes and padding in a loaded file are not
// reproduced.
std::string WrittenForm(const CurrencyTable& table) {
  std::string bytes;
  for (int number = 1; number <= kCurrencyCount; ++number) {
    const CurrencyRecord& record = table.Record(number);
    bytes += record.name;
    bytes += ',';
    bytes += record.value;
    bytes += "\r\n";
  }
  return bytes;
}

CurrencyFile::~CurrencyFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

CurrencyFile OpenCurrencyFile(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) FailWith(errno, kLoadPlace);
  // Owns the descriptor from here on, before the checks that follow.
  CurrencyFile opened(descriptor);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) FailWith(errno, kLoadPlace);
  // A directory can be opened for reading, so it has to be refused separately.
  if (S_ISDIR(status.st_mode)) FailWith(EISDIR, kLoadPlace);
  return opened;
}

// Takes the file by value, so the descriptor is closed once the load is over.
CurrencyTable LoadCurrencyTable(CurrencyFile file) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(file.Descriptor(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      FailWith(errno, kLoadPlace);
    }
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return ReadCurrencyTable(bytes);
}

CurrencyTable LoadCurrencyTable(const std::filesystem::path& file) {
  return LoadCurrencyTable(OpenCurrencyFile(file));
}

void SaveCurrencyTable(const CurrencyTable& table, const std::filesystem::path& file) {
  const std::filesystem::path target = FileBehindLinks(file);
  // The mode for a file that does not exist yet: a umask of 022 gives 0644. An existing file's own
  // mode replaces it below.
  mode_t mode = 0666 & ~CurrentUmask();
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) FailWith(EISDIR, kSavePlace);
    // A file without any write permission is read-only for every user, as the PC's read-only
    // mark was; the rename below would otherwise replace it.
    if ((status.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
      FailWith(EACCES, kSavePlace);
    }
    mode = status.st_mode & 07777;
  } else if (errno != ENOENT) {
    FailWith(errno, kSavePlace);
  }

  // The temporary file goes into the target's own directory because a rename cannot cross file
  // systems. CURRENCY.DAT gives .CURRENCY.DAT.XXXXXX, and a bare name gets no slash, which would
  // point to the root directory.
  std::string pattern = target.parent_path().string();
  if (!pattern.empty()) pattern += '/';
  pattern += '.';
  pattern += target.filename().string();
  pattern += ".XXXXXX";
  TemporaryFile temporary(std::move(pattern));
  // mkostemp creates the file for its owner alone, so the intended mode has to be set explicitly.
  temporary.SetMode(mode);
  temporary.Write(WrittenForm(table));
  temporary.SyncAndClose();
  temporary.RenameTo(target);
  SyncDirectory(target.parent_path());
}

}  // namespace currency
