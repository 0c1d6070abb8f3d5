// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/settings.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace window {
namespace {

constexpr std::size_t kMostBytes = 4096;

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
      if (value == "4:3") settings.aspect = Aspect::Monitor;
      if (value == "square") settings.aspect = Aspect::SquarePixels;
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
  text.append("aspect=").append(settings.aspect == Aspect::Monitor ? "4:3" : "square").append("\n");
  text.append("full-screen=").append(settings.full_screen ? "yes" : "no").append("\n");
  return text;
}

WindowSettings ReadSettings(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text(kMostBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return ParseSettings(text);
}

bool WriteSettings(const std::string& path, const WindowSettings& settings) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path file(path);
  fs::create_directories(file.parent_path(), error);
  if (error) return false;
  fs::path temporary = file;
  temporary += ".new-" + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << SettingsText(settings);
    out.flush();
    if (!out) {
      fs::remove(temporary, error);
      return false;
    }
  }
  fs::rename(temporary, file, error);
  if (!error) return true;
  fs::remove(temporary, error);
  return false;
}

void UseComposeCache() {
  namespace fs = std::filesystem;
  if (std::getenv("XCOMPOSECACHE") != nullptr) return;
  const char* home = std::getenv("HOME");
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::error_code error;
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
  if (error || !fs::is_directory(folder, error)) return;
  setenv("XCOMPOSECACHE", folder.c_str(), 0);
}

}  // namespace window
