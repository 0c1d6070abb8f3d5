// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/settings.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using window::Aspect;
using window::WindowSettings;

TEST(SettingsTest, TextIsReadLineByLineAndWhatItDoesNotKnowIsLeftAlone) {
  const struct {
    const char* text;
    WindowSettings wanted;
  } cases[] = {
      {"", {}},
      {"aspect=square\nfull-screen=yes\n", {Aspect::SquarePixels, true}},
      {"  aspect = square \r\n# aspect=4:3\n", {Aspect::SquarePixels, false}},
      {"aspect=16:9\nfull-screen=maybe\nfull-screen\n=yes\n\xff\xfe", {}},
      {"aspect=square\naspect=4:3\n", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(window::ParseSettings(c.text), c.wanted) << c.text;
  }
  const WindowSettings both{Aspect::SquarePixels, true};
  EXPECT_EQ(window::ParseSettings(window::SettingsText(both)), both);
}

TEST(SettingsTest, FileIsWrittenWholeInAFolderOfItsOwnAndReadBack) {
  const fs::path top = fs::temp_directory_path() / ("settings_test_" + std::to_string(getpid()));
  const std::string path = (top / "config" / "dorvantix" / "window.conf").string();
  EXPECT_EQ(window::ReadSettings(path), WindowSettings{});
  const WindowSettings chosen{Aspect::SquarePixels, true};
  ASSERT_TRUE(window::WriteSettings(path, chosen));
  EXPECT_EQ(window::ReadSettings(path), chosen);
  EXPECT_EQ(
      std::distance(fs::directory_iterator(top / "config" / "dorvantix"), fs::directory_iterator()),
      1);
  // A file that is not a settings file at all reads as the defaults.
  { std::ofstream(path, std::ios::binary) << std::string(100000, '\0'); }
  EXPECT_EQ(window::ReadSettings(path), WindowSettings{});
  // Where the folder cannot be made, writing fails and nothing else happens.
  EXPECT_FALSE(window::WriteSettings((fs::path(path) / "under-a-file").string(), chosen));
  fs::remove_all(top);
}

TEST(SettingsTest, PathFollowsXdgConfigHomeThenHome) {
  const char* saved_config = std::getenv("XDG_CONFIG_HOME");
  const char* saved_home = std::getenv("HOME");
  const std::string config = saved_config != nullptr ? saved_config : "";
  const std::string home = saved_home != nullptr ? saved_home : "";
  setenv("XDG_CONFIG_HOME", "/x/conf", 1);
  EXPECT_EQ(window::SettingsPath(), "/x/conf/dorvantix/window.conf");
  setenv("XDG_CONFIG_HOME", "relative", 1);
  setenv("HOME", "/home/pc", 1);
  EXPECT_EQ(window::SettingsPath(), "/home/pc/.config/dorvantix/window.conf");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  EXPECT_EQ(window::SettingsPath(), std::nullopt);
  saved_config != nullptr ? setenv("XDG_CONFIG_HOME", config.c_str(), 1)
                          : unsetenv("XDG_CONFIG_HOME");
  saved_home != nullptr ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

TEST(SettingsTest, ComposeCacheGoesToTheCacheFolderUnlessTheUserHasOne) {
  const fs::path top = fs::temp_directory_path() / ("compose_test_" + std::to_string(getpid()));
  const char* saved_cache = std::getenv("XDG_CACHE_HOME");
  const char* saved_home = std::getenv("HOME");
  const std::string cache = saved_cache != nullptr ? saved_cache : "";
  const std::string home = saved_home != nullptr ? saved_home : "";
  setenv("HOME", (top / "home").c_str(), 1);
  setenv("XDG_CACHE_HOME", (top / "cache").c_str(), 1);
  unsetenv("XCOMPOSECACHE");
  window::UseComposeCache();
  ASSERT_NE(std::getenv("XCOMPOSECACHE"), nullptr);
  EXPECT_EQ(std::string(std::getenv("XCOMPOSECACHE")), (top / "cache/dorvantix/compose").string());
  EXPECT_TRUE(fs::is_directory(top / "cache/dorvantix/compose"));
  // A cache of the user's own is left to libX11.
  unsetenv("XCOMPOSECACHE");
  fs::create_directories(top / "home/.compose-cache");
  window::UseComposeCache();
  EXPECT_EQ(std::getenv("XCOMPOSECACHE"), nullptr);
  unsetenv("XCOMPOSECACHE");
  saved_cache != nullptr ? setenv("XDG_CACHE_HOME", cache.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
  saved_home != nullptr ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
  fs::remove_all(top);
}

}  // namespace
