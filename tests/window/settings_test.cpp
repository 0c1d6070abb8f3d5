// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using picture::Aspect;
using window::WindowSettings;

TEST(SettingsTest, TextIsReadLineByLineAndWhatItDoesNotKnowIsLeftAlone) {
  // Empty braces stand for the defaults, 4:3 and no full screen. The cases show that blanks around
  // names and values are dropped, a # line is skipped, an unknown value leaves its setting alone,
  // and the last of two lines for one setting wins.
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
  // Both settings differ from the defaults, so a setting lost on the way through the text would
  // show.
  const WindowSettings both{Aspect::SquarePixels, true};
  EXPECT_EQ(window::ParseSettings(window::SettingsText(both)), both);
}

TEST(SettingsTest, FileIsWrittenWholeInAFolderOfItsOwnAndReadBack) {
  // The process number keeps test runs going on at the same time out of each other's folders.
  const fs::path top = fs::temp_directory_path() / ("settings_test_" + std::to_string(getpid()));
  const std::string path = (top / "config" / "dorvantix" / "window.conf").string();
  // Nothing under the top folder exists yet: a missing file reads as the defaults, and the write
  // below has to make every folder on the way.
  EXPECT_EQ(window::ReadSettings(path), WindowSettings{});
  const WindowSettings chosen{Aspect::SquarePixels, true};
  ASSERT_TRUE(window::WriteSettings(path, chosen));
  EXPECT_EQ(window::ReadSettings(path), chosen);
  // One entry means that no temporary file stays beside the finished one.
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

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test a settings folder and a second folder, dotfiles, for link targets and files that
// must stay unharmed. The settings file itself is not made, so each test first puts there what it
// needs: a pipe, a link, a plain file or nothing.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = fs::temp_directory_path() / ("settings_file_test_" + std::to_string(getpid()));
    fs::create_directories(top_ / "dorvantix");
    fs::create_directories(top_ / "dotfiles");
    file_ = top_ / "dorvantix" / "window.conf";
    // A read that blocks ends the test instead of holding it for good.
    alarm(10);
  }
  void TearDown() override {
    // Cancels the pending alarm, which would otherwise end the process during a later test.
    alarm(0);
    fs::remove_all(top_);
  }
  // Counts the folder's direct entries; a link or a pipe counts as one, whatever it leads to. The
  // tests use it to find leftover temporaries.
  std::size_t Count(const fs::path& folder) const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }
  fs::path top_;
  fs::path file_;
  // Differs from the defaults in both fields, so reading it back cannot be mistaken for a failed
  // read.
  const WindowSettings chosen_{Aspect::SquarePixels, true};
};

TEST_F(SettingsFileTest, APipeIsNeitherWaitedOnNorReplaced) {
  // Opening a pipe to read normally waits for a writer, and none ever comes here; a blocking read
  // would run into the alarm.
  ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0);
  EXPECT_EQ(window::ReadSettings(file_.string()), WindowSettings{});
  EXPECT_FALSE(window::WriteSettings(file_.string(), chosen_));
  EXPECT_TRUE(fs::is_fifo(file_));
  EXPECT_EQ(Count(top_ / "dorvantix"), 1U);
  // A link to a terminal or another device reads as the defaults at once too.
  fs::remove(file_);
  // This device never reaches an end of file, so a reader that waits for one would not return.
  fs::create_symlink("/dev/zero", file_);
  EXPECT_EQ(window::ReadSettings(file_.string()), WindowSettings{});
}

TEST_F(SettingsFileTest, ALinkIsReadAndWrittenThroughToItsTargetWhichKeepsItsMode) {
  const fs::path target = top_ / "dotfiles" / "window.conf";
  { std::ofstream(target) << "aspect=square\n"; }
  // A mode unlike the 0644 that the common umask 022 gives a new file, so a target made anew would
  // be noticed.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  // The relative target counts from the link's own folder, not from the directory the test runs
  // in.
  fs::create_symlink("../dotfiles/window.conf", file_);
  EXPECT_EQ(window::ReadSettings(file_.string()).aspect, Aspect::SquarePixels);
  ASSERT_TRUE(window::WriteSettings(file_.string(), chosen_));
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(window::ReadSettings(target.string()), chosen_);
  struct stat status {};
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  // The mask drops the file type bits and leaves the permissions with the set-id and sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0640U);
  // Both folders are counted, since a temporary could be left beside the link or beside its
  // target.
  EXPECT_EQ(Count(top_ / "dorvantix"), 1U);
  EXPECT_EQ(Count(top_ / "dotfiles"), 1U);
  // A link whose target is not made yet: the target is made, with the umask's mode.
  fs::remove(target);
  // The umask belongs to the whole process, so the old one is put back after the write. With 077,
  // 0666 becomes 0600.
  const mode_t saved = umask(077);
  ASSERT_TRUE(window::WriteSettings(file_.string(), chosen_));
  umask(saved);
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(window::ReadSettings(target.string()), chosen_);
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600U);
}

// A new window.conf is made as any new file of the user's, with the mode the umask leaves; one
// already there keeps its own mode, whatever the umask.
TEST_F(SettingsFileTest, ANewFileTakesTheUmasksModeAndAnOldOneKeepsItsOwn) {
  // Each new mode is 0666 without the umask's bits: for 027, that leaves 0640.
  const struct {
    mode_t umask;
    mode_t new_mode;
  } cases[] = {{022, 0644}, {002, 0664}, {027, 0640}, {077, 0600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask);
    fs::remove(file_);
    const mode_t saved = umask(c.umask);
    // The outcome is kept in a variable so that the umask is restored before an assertion can
    // leave the test.
    const bool made = window::WriteSettings(file_.string(), chosen_).Saved();
    umask(saved);
    ASSERT_TRUE(made);
    struct stat status {};
    ASSERT_EQ(stat(file_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.new_mode);
    // None of the four umasks turns 0666 into 0604, so finding it after the second write proves
    // that the old mode was kept.
    ASSERT_EQ(chmod(file_.c_str(), 0604), 0);
    const mode_t saved_again = umask(c.umask);
    // Writes the defaults this time, so the read at the end tells this write from the first.
    const bool written = window::WriteSettings(file_.string(), WindowSettings{}).Saved();
    umask(saved_again);
    ASSERT_TRUE(written);
    ASSERT_EQ(stat(file_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604U);
    EXPECT_EQ(window::ReadSettings(file_.string()), WindowSettings{});
  }
}

TEST_F(SettingsFileTest, ALinkPlantedAtATemporaryNameIsPassedOver) {
  const fs::path victim = top_ / "dotfiles" / "victim";
  { std::ofstream(victim) << "kept"; }
  // Links at names of the temporaries' shape, and at the predictable name the program once used.
  const std::string prefix = ".window.conf.dorvantix-save-" + std::to_string(getpid()) + "-";
  std::vector<fs::path> planted = {
      top_ / "dorvantix" / (prefix + "planted"), top_ / "dorvantix" / ".window.conf.planted",
      top_ / "dorvantix" / ("window.conf.new-" + std::to_string(getpid()))};
  // Every link leads to the one victim file, so a write through any of them would change its text.
  for (const fs::path& link : planted) fs::create_symlink(victim, link);
  ASSERT_TRUE(window::WriteSettings(file_.string(), chosen_));
  EXPECT_EQ(ReadText(victim), "kept");
  for (const fs::path& link : planted) EXPECT_TRUE(fs::is_symlink(link)) << link;
  // The planted links and the settings file are all there is: no link was removed and no temporary
  // was left.
  EXPECT_EQ(Count(top_ / "dorvantix"), planted.size() + 1);
  EXPECT_EQ(window::ReadSettings(file_.string()), chosen_);
  EXPECT_FALSE(fs::is_symlink(file_));
}

TEST_F(SettingsFileTest, AHardLinkStaysSharedAndAFileNobodyMayWriteIsLeftAlone) {
  { std::ofstream(file_) << "aspect=4:3\n"; }
  const fs::path other = top_ / "dotfiles" / "window.conf";
  fs::create_hard_link(file_, other);
  ASSERT_TRUE(window::WriteSettings(file_.string(), chosen_));
  // Compares the identity of the files, not their text: putting a new file in place by renaming
  // would separate the two names.
  EXPECT_TRUE(fs::equivalent(file_, other));
  EXPECT_EQ(window::ReadSettings(other.string()), chosen_);
  fs::remove(other);
  // Renaming over a file needs write permission on its folder only, so a read-only file is kept
  // only if its own mode is respected.
  ASSERT_EQ(chmod(file_.c_str(), 0444), 0);
  const std::string before = ReadText(file_);
  const files::SaveOutcome refused = window::WriteSettings(file_.string(), WindowSettings{});
  EXPECT_FALSE(refused);
  // The message has to carry the system's reason and say that the old contents remain.
  EXPECT_EQ(window::SettingsNotSaved("window.conf", refused),
            "the window's settings are not saved in window.conf: Permission denied; it keeps its "
            "bytes");
  EXPECT_EQ(ReadText(file_), before);
  struct stat status {};
  ASSERT_EQ(stat(file_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0444U);
}

TEST(SettingsTest, PathFollowsXdgConfigHomeThenHome) {
  const char* saved_config = std::getenv("XDG_CONFIG_HOME");
  const char* saved_home = std::getenv("HOME");
  // The values are copied because setenv may invalidate what getenv returned; afterwards the old
  // pointers serve only to tell unset from set.
  const std::string config = saved_config != nullptr ? saved_config : "";
  const std::string home = saved_home != nullptr ? saved_home : "";
  setenv("XDG_CONFIG_HOME", "/x/conf", 1);
  EXPECT_EQ(window::SettingsPath(), "/x/conf/dorvantix/window.conf");
  // A relative path here is passed over as if unset, and HOME decides instead.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  setenv("HOME", "/home/pc", 1);
  EXPECT_EQ(window::SettingsPath(), "/home/pc/.config/dorvantix/window.conf");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  // With neither variable there is no path at all, rather than one relative to the current
  // directory.
  EXPECT_EQ(window::SettingsPath(), std::nullopt);
  // A variable that was unset before is unset again, since an empty value is not the same as none.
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
  // Points HOME at an empty place, so that a compose cache in the real home folder cannot change
  // the result.
  setenv("HOME", (top / "home").c_str(), 1);
  setenv("XDG_CACHE_HOME", (top / "cache").c_str(), 1);
  // Cleared first, so that the value found below can only come from the call.
  unsetenv("XCOMPOSECACHE");
  window::UseComposeCache();
  ASSERT_NE(std::getenv("XCOMPOSECACHE"), nullptr);
  EXPECT_EQ(std::string(std::getenv("XCOMPOSECACHE")), (top / "cache/dorvantix/compose").string());
  EXPECT_TRUE(fs::is_directory(top / "cache/dorvantix/compose"));
  // A cache of the user's own is left to libX11.
  unsetenv("XCOMPOSECACHE");
  // This is the folder in which libX11 keeps its compose cache by default; once it exists, the
  // call must leave the variable unset.
  fs::create_directories(top / "home/.compose-cache");
  window::UseComposeCache();
  EXPECT_EQ(std::getenv("XCOMPOSECACHE"), nullptr);
  unsetenv("XCOMPOSECACHE");
  saved_cache != nullptr ? setenv("XDG_CACHE_HOME", cache.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
  saved_home != nullptr ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
  fs::remove_all(top);
}

}  // namespace
