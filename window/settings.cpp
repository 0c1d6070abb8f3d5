// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/settings.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string_view>
#include <system_error>

namespace window {
namespace {

// ReadSettings takes no more than this from a file; what lies beyond is ignored.
constexpr std::size_t kMostBytes = 4096;
// How many links a settings path may pass through, as the system allows.
constexpr int kMostLinks = 40;
// How many temporary names WriteSettings tries before it gives up.
constexpr int kMostNames = 100;

namespace fs = std::filesystem;

// The file a path names once its links are followed, the last of them perhaps pointing at a file
// not yet made; nothing when a link cannot be read or the links go round.
std::optional<fs::path> FileBehindLinks(fs::path path) {
  // One turn more than kMostLinks: after the fortieth link is followed, the last turn still looks
  // at what it points to.
  for (int link = 0; link <= kMostLinks; ++link) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      // A missing file is a valid answer, as WriteSettings can create it; other failures, such as
      // a folder that may not be searched, give nothing.
      if (errno == ENOENT) return path;
      return std::nullopt;
    }
    if (!S_ISLNK(status.st_mode)) return path;
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    // A relative target counts from the link's own folder, not from the working directory. Any
    // ".." stays in the path for the system to resolve, which is right even where a folder is
    // itself a link.
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return std::nullopt;
}

// write may take only part of the bytes, so the rest is offered again until none is left; a call
// interrupted by a signal is repeated.
bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string RandomName() {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string name(12, ' ');
  for (char& c : name) c = kLetters[pick(source)];
  return name;
}

// The carriage return is trimmed too, so a file with CRLF line ends reads the same; getline
// removes only the line feed.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::string> SettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  // An empty or relative value counts as unset, so the settings never depend on the working
  // directory.
  if (config != nullptr && config[0] == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return std::nullopt;
    folder = std::string(home) + "/.config";
  }
  return folder + "/dorvantix/window.conf";
}

// Starts from the defaults and changes only what a line sets with a known name and value; of
// several such lines for one name the last wins. A line such as "# aspect=square" has the name "#
// aspect" and so changes nothing.
WindowSettings ParseSettings(const std::string& text) {
  WindowSettings settings;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = Trimmed(line.substr(0, equals));
    const std::string value = Trimmed(line.substr(equals + 1));
    if (name == "aspect") {
      if (value == "4:3") settings.aspect = Aspect::Monitor;
      if (value == "square") settings.aspect = Aspect::SquarePixels;
    } else if (name == "full-screen") {
      if (value == "yes") settings.full_screen = true;
      if (value == "no") settings.full_screen = false;
    }
  }
  return settings;
}

// Writes the names and values that ParseSettings knows, so a change to either must be made in
// both. The text is built from the settings alone: other lines in an existing file are lost when
// it is replaced.
std::string SettingsText(const WindowSettings& settings) {
  std::string text =
      "# DORVANTIX window: Shift+F11 switches the aspect, Alt+Enter or F11 full screen.\n";
  text.append("aspect=").append(settings.aspect == Aspect::Monitor ? "4:3" : "square").append("\n");
  text.append("full-screen=").append(settings.full_screen ? "yes" : "no").append("\n");
  return text;
}

WindowSettings ReadSettings(const std::string& path) {
  // Without blocking: a pipe or a device of that name must not hold the window's start.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // A file that is missing or cannot be opened gives the defaults.
  if (descriptor < 0) return {};
  struct stat status {};
  std::string text;
  // Checked on the open descriptor rather than the path, so the file tested is the file read.
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    char buffer[kMostBytes];
    while (text.size() < kMostBytes) {
      // Asks only for what is left of the limit, so neither the buffer nor the text can exceed
      // kMostBytes.
      const ssize_t count = ::read(descriptor, buffer, kMostBytes - text.size());
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      text.append(buffer, static_cast<std::size_t>(count));
    }
  }
  ::close(descriptor);
  return ParseSettings(text);
}

bool WriteSettings(const std::string& path, const WindowSettings& settings) {
  return WriteSettings(path, settings, RandomName);
}

// Builds the new contents in a temporary file and renames it over the old one, so a reader finds
// either the old settings or the new, never half a file. The names come from the caller, which
// lets the choice of temporary names be controlled.
bool WriteSettings(const std::string& path, const WindowSettings& settings,
                   const std::function<std::string()>& names) {
  // A settings file that is a link (a dotfile manager's) is written through to its target.
  const std::optional<fs::path> found = FileBehindLinks(fs::path(path));
  if (!found) return false;
  const fs::path file = *found;
  const fs::path folder = file.parent_path();
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return false;
  // Only a plain file is replaced; a new one takes the mode the umask gives.
  struct stat status {};
  const bool exists = ::stat(file.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) return false;
  // A file of its own beside it, made afresh under a name nobody can foresee: a link planted
  // there is never followed.
  std::string temporary;
  int descriptor = -1;
  // For window.conf this gives ".window.conf." and then the name, in the same folder, because
  // rename cannot cross file systems.
  const std::string prefix = (folder / ".").string() + file.filename().string() + ".";
  for (int turn = 0; turn < kMostNames && descriptor < 0; ++turn) {
    temporary = prefix;
    temporary += names();
    // O_EXCL makes open fail if the name is taken. A replacement starts readable by its owner
    // alone until fchmod below gives it the old file's mode.
    descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        exists ? 0600 : 0666);
    // Only a taken name is worth another turn; a folder that cannot be written would refuse every
    // name.
    if (descriptor < 0 && errno != EEXIST) return false;
  }
  if (descriptor < 0) return false;
  // The contents must reach the disk before the rename, or a crash could leave the settings' name
  // on an empty file. The mask keeps the permission bits and drops the file type.
  bool written = (!exists || ::fchmod(descriptor, status.st_mode & 07777) == 0) &&
                 WriteAll(descriptor, SettingsText(settings)) && ::fsync(descriptor) == 0;
  // close stands first so that it runs even after a failure, and its own error counts as one.
  written = ::close(descriptor) == 0 && written;
  if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Syncing the folder makes the rename itself last through a crash. A failure here is ignored, as
  // the new file is already in place.
  const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
  return true;
}

// Gives libX11 a folder to keep its parsed compose table in, sparing later starts the parsing. It
// must run before SDL_Init, while the environment can still take effect.
void UseComposeCache() {
  if (std::getenv("XCOMPOSECACHE") != nullptr) return;
  const char* home = std::getenv("HOME");
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::error_code error;
  // libX11 uses this folder by itself when it exists, so the user's arrangement is left alone.
  if (home != nullptr && home[0] == '/' &&
      fs::is_directory(fs::path(home) / ".compose-cache", error)) {
    return;
  }
  fs::path folder;
  if (cache != nullptr && cache[0] == '/') {
    folder = cache;
  } else if (home != nullptr && home[0] == '/') {
    folder = fs::path(home) / ".cache";
  } else {
    return;
  }
  folder /= "dorvantix/compose";
  fs::create_directories(folder, error);
  // Without a folder the variable stays unset, and the start goes on without this cache.
  if (error || !fs::is_directory(folder, error)) return;
  setenv("XCOMPOSECACHE", folder.c_str(), 0);
}

}  // namespace window
