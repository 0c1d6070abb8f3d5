// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/settings.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <system_error>

#include "files/saved_file.hpp"

namespace window {
namespace {

constexpr std::size_t kMostBytes = 4096;
// How many links a settings path may pass through, as the system allows.
constexpr int kMostLinks = 40;
constexpr int kMostTurns = 10;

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
      if (value == "4:3") settings.aspect = picture::Aspect::Monitor;
      if (value == "square") settings.aspect = picture::Aspect::SquarePixels;
    } else if (name == "full-screen") {
      if (value == "yes") settings.full_screen = true;
      if (value == "no") settings.full_screen = false;
    }
  }
  return settings;
}

std::string SettingsText(const WindowSettings& settings) {
  std::string text =
      "# DORVANTIX window: Shift+F11 switches the aspect, Alt+Enter or F11 full screen.\n";
  text.append("aspect=")
      .append(settings.aspect == picture::Aspect::Monitor ? "4:3" : "square")
      .append("\n");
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

files::SaveOutcome WriteSettings(const std::string& path, const WindowSettings& settings) {
  const auto refused = [](int error) { return files::SaveOutcome{error, files::Holds::OldBytes}; };
  // A settings file that is a link (a dotfile manager's) is written through to its target.
  const std::optional<fs::path> found = FileBehindLinks(fs::path(path));
  if (!found) return refused(ELOOP);
  const fs::path& file = *found;
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  if (error) return refused(error.value());
  const std::string text = SettingsText(settings);
  // Each turn ends in a save unless another window made the file meanwhile.
  for (int turn = 0; turn < kMostTurns; ++turn) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
      if (errno != ENOENT) return refused(errno);
      // A new file takes the mode the umask gives.
      const files::Created created = files::CreateWhole(file, text, files::ModeFromUmask());
      if (!created.outcome.Saved() || created.created) return created.outcome;
      continue;
    }
    // Only a plain file is replaced, and one that nobody may write is left as it is, as
    // CURRENCY.DAT is.
    if (!S_ISREG(status.st_mode)) return refused(EINVAL);
    if ((status.st_mode & 0222) == 0) return refused(EACCES);
    const int descriptor = ::open(file.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return refused(errno);
    std::string old_bytes;
    char buffer[kMostBytes];
    bool read = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    while (read && old_bytes.size() < kMostBytes) {
      const ssize_t count = ::read(descriptor, buffer, kMostBytes - old_bytes.size());
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        read = count == 0;
        break;
      }
      old_bytes.append(buffer, static_cast<std::size_t>(count));
    }
    // Other hard links keep sharing it and its mode, owner and attributes stay: the same writer
    // as CURRENCY.DAT's.
    const files::SaveOutcome outcome =
        read ? files::ReplaceBytes(descriptor, file, status, old_bytes, text) : refused(errno);
    ::close(descriptor);
    return outcome;
  }
  return refused(EAGAIN);
}

std::string SettingsNotSaved(const std::string& path, const files::SaveOutcome& outcome) {
  std::string line = "the window's settings are not saved in " + path + ": ";
  line += outcome.error == EINVAL ? "it is not a plain file" : std::strerror(outcome.error);
  switch (outcome.holds) {
    case files::Holds::OldBytes:
      return line + "; it keeps its bytes";
    case files::Holds::NewBytes:
      return line + "; it holds the new settings";
    case files::Holds::MayBeDamaged:
      break;
  }
  return line + "; it may be damaged";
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
