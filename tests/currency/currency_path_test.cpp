// SPDX-License-Identifier: GPL-2.0-or-later
// Which CURRENCY.DAT a run uses: the current directory's, or the user's own copy made from the
// installed one.
#include "currency_file/currency_path.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "currency_fixtures.hpp"

namespace {

namespace fs = std::filesystem;
using currency_file::ChooseCurrencyFile;
using currency_file::UsersCurrencyFile;
using currency_testing::ReadBytes;
using currency_testing::WriteBytes;

TEST(UsersCurrencyFile, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* data_home;
    const char* home;
    const char* account_home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data", "/home/u", "/account", "/data/dorvantix/CURRENCY.DAT"},
      {nullptr, "/home/u", "/account", "/home/u/.local/share/dorvantix/CURRENCY.DAT"},
      {"", "/home/u", "/account", "/home/u/.local/share/dorvantix/CURRENCY.DAT"},
      // Relative directories in the environment are not used.
      {"data", "/home/u", "/account", "/home/u/.local/share/dorvantix/CURRENCY.DAT"},
      {nullptr, "home/u", "/account", "/account/.local/share/dorvantix/CURRENCY.DAT"},
      {nullptr, nullptr, "/account", "/account/.local/share/dorvantix/CURRENCY.DAT"},
      {nullptr, nullptr, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UsersCurrencyFile(c.data_home, c.home, c.account_home), fs::path(c.expected))
        << (c.data_home ? c.data_home : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

// A scratch directory as the current one, with an installed copy and a home beside it.
class ChooseCurrencyFileTest : public currency_testing::InScratchDirectory {
 protected:
  void SetUp() override {
    InScratchDirectory::SetUp();
    fs::create_directories(dir.Path() / "here");
    fs::current_path(dir.Path() / "here");
    installed_ = dir.Path() / "usr/share/dorvantix/CURRENCY.DAT";
    fs::create_directories(installed_.parent_path());
    WriteBytes(installed_, currency_testing::Lines(1, currency_file::kCurrencyCount));
    users_ = dir.Path() / "home/.local/share/dorvantix/CURRENCY.DAT";
  }
  fs::path installed_;
  fs::path users_;
};

TEST_F(ChooseCurrencyFileTest, TheCurrentDirectorysFileComesFirst) {
  WriteBytes("CURRENCY.DAT", "mine");
  EXPECT_EQ(ChooseCurrencyFile(users_, {installed_}), fs::path("CURRENCY.DAT"));
  EXPECT_FALSE(fs::exists(dir.Path() / "home"));
  // Whatever stands there: the load reports what is wrong with it.
  fs::remove("CURRENCY.DAT");
  fs::create_symlink("nowhere", "CURRENCY.DAT");
  EXPECT_EQ(ChooseCurrencyFile(users_, {installed_}), fs::path("CURRENCY.DAT"));
}

TEST_F(ChooseCurrencyFileTest, TheFirstNeedMakesTheUsersCopyFromTheInstalledOne) {
  const fs::path missing = dir.Path() / "elsewhere/CURRENCY.DAT";
  EXPECT_EQ(ChooseCurrencyFile(users_, {missing, installed_}), users_);
  EXPECT_EQ(ReadBytes(users_), ReadBytes(installed_));
  struct stat status {};
  ASSERT_EQ(::stat(users_.parent_path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  // Nothing but the copy is left in its folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(users_.parent_path()), fs::directory_iterator{}),
            1);

  // From then on the user's copy is used as it stands.
  WriteBytes(users_, "edited");
  EXPECT_EQ(ChooseCurrencyFile(users_, {installed_}), users_);
  EXPECT_EQ(ReadBytes(users_), "edited");
}

TEST_F(ChooseCurrencyFileTest, TheFileIsLookedForHereThenInTheUsersCopyThenInTheInstalledOnes) {
  const fs::path second = dir.Path() / "opt/share/dorvantix/CURRENCY.DAT";
  fs::create_directories(second.parent_path());
  WriteBytes(second, "second installed");
  const fs::path missing = dir.Path() / "none/CURRENCY.DAT";
  const fs::path folder = dir.Path() / "usr/share";
  struct Case {
    const char* name;
    bool here;
    bool users;
    std::vector<fs::path> installed;
    fs::path chosen;
    std::string users_bytes;  // what the user's copy holds afterwards ("" when there is none)
  };
  const std::string first_bytes = ReadBytes(installed_);
  const std::vector<Case> cases = {
      {"here before the user's copy", true, true, {installed_}, "CURRENCY.DAT", "users"},
      {"the user's copy before the installed ones", false, true, {installed_}, users_, "users"},
      {"the first installed copy", false, false, {installed_, second}, users_, first_bytes},
      {"the first that is a file",
       false,
       false,
       {missing, folder, second},
       users_,
       "second installed"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fs::remove("CURRENCY.DAT");
    fs::remove_all(dir.Path() / "home");
    if (test.here) WriteBytes("CURRENCY.DAT", "here");
    if (test.users) {
      fs::create_directories(users_.parent_path());
      WriteBytes(users_, "users");
    }
    EXPECT_EQ(ChooseCurrencyFile(users_, test.installed), test.chosen);
    EXPECT_EQ(fs::exists(users_) ? ReadBytes(users_) : "", test.users_bytes);
    if (test.here) {
      EXPECT_EQ(ReadBytes("CURRENCY.DAT"), "here");
    }
  }
}

TEST_F(ChooseCurrencyFileTest, WithoutACopyToMakeTheUsersFileStaysMissing) {
  // No installed copy, or none that is a regular file.
  EXPECT_EQ(ChooseCurrencyFile(users_, {dir.Path() / "none", dir.Path() / "here"}), users_);
  EXPECT_FALSE(fs::exists(users_));
  // No home is known: the current directory's file, as ever.
  EXPECT_EQ(ChooseCurrencyFile({}, {installed_}), fs::path("CURRENCY.DAT"));
  // A data directory that cannot be written. The superuser writes anywhere, so then the choice
  // is made as the user nobody.
  fs::create_directories(dir.Path() / "home");
  fs::permissions(dir.Path() / "home", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir.Path(), fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  const auto choose = [&] {
    return ChooseCurrencyFile(users_, {installed_}) == users_ && !fs::exists(users_);
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(choose());
  } else {
    const pid_t child = ::fork();
    if (child == 0) {
      constexpr uid_t kNobody = 65534;
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
      ::_exit(choose() ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_FALSE(fs::exists(users_));
  fs::permissions(dir.Path() / "home", fs::perms::owner_all);
}

}  // namespace
