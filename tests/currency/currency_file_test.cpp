// SPDX-License-Identifier: GPL-2.0-or-later
// What CURRENCY.DAT may be and how a save treats it: names that are not plain files, the bound of
// a load, the lock that keeps another copy's value, and what a save keeps of the file.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/fatal.hpp"
#include "currency/currency_saves.hpp"
#include "currency_file/currency_file.hpp"
#include "currency_fixtures.hpp"

namespace {

namespace fs = std::filesystem;

using currency_file::CurrencyTable;
using currency_file::kCurrencyCount;
using currency_testing::FatalMessageOf;
using currency_testing::Line;
using currency_testing::Lines;
using currency_testing::ReadBytes;
using currency_testing::ScratchDirectory;
using currency_testing::WriteBytes;
using std::chrono::milliseconds;
namespace message = console::message;

constexpr uid_t kNobody = 65534;

// The fatal message of an action run as the user nobody ("" when it ends normally), or "no user"
// when this process may not become that user.
std::string MessageAsNobody(const std::function<void()>& action) {
  int ends[2];
  if (pipe(ends) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    std::string result = "no user";
    if (setgid(kNobody) == 0 && setuid(kNobody) == 0) result = FatalMessageOf(action);
    const ssize_t written = write(ends[1], result.data(), result.size());
    _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
  }
  close(ends[1]);
  char buffer[100];
  const ssize_t count = read(ends[0], buffer, sizeof buffer);
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return count < 0 ? "no answer" : std::string(buffer, static_cast<std::size_t>(count));
}

std::string WithLine(std::string bytes, int number, const std::string& line) {
  const std::string old_line = Line(number);
  return bytes.replace(bytes.find(old_line), old_line.size(), line + "\r\n");
}

CurrencyTable ChangedTable(int number, const std::string& value) {
  CurrencyTable table = currency_file::ReadCurrencyTable(Lines(1, kCurrencyCount));
  table.Record(number).value = value;
  return table;
}

TEST(CurrencyFileKinds, NamesThatAreNotPlainFilesAreRefusedWithoutWaiting) {
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path&);
  };
  const std::vector<Case> cases = {
      {"a pipe",
       [](const std::filesystem::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0666), 0); }},
      {"a socket",
       [](const std::filesystem::path& file) {
         const int server = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, file.c_str(), sizeof address.sun_path - 1);
         ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         listen(server, 1);
       }},
      {"a link to an endless device",
       [](const std::filesystem::path& file) {
         std::filesystem::create_symlink("/dev/zero", file);
       }},
      {"a directory",
       [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDirectory dir;
    test.make(dir.File());
    EXPECT_EQ(FatalMessageOf([&] { currency_file::OpenCurrencyFile(dir.File()); }),
              message::PathFileAccessError);
    EXPECT_EQ(
        FatalMessageOf([&] { currency::SaveCurrencyTable(ChangedTable(1, "2"), 1, dir.File()); }),
        message::PathFileAccessError);
  }
}

TEST(CurrencyFileBound, ALoadReadsNoMoreThanItsBound) {
  ScratchDirectory dir;
  // NUL bytes are dropped inside a field, so the first field never ends.
  WriteBytes(dir.File(), std::string(currency_file::kMostFileBytes + 1, '\0'));
  EXPECT_EQ(FatalMessageOf([&] { currency_file::LoadCurrencyTable(dir.File()); }),
            message::OutOfStringSpace);

  // Records that end within the bound load, whatever follows them.
  WriteBytes(dir.File(),
             Lines(1, kCurrencyCount) + std::string(currency_file::kMostFileBytes, 'x'));
  EXPECT_EQ(currency_file::LoadCurrencyTable(dir.File()).Record(kCurrencyCount).value, "162.25");
}

TEST(CurrencyFileLock, ASaveKeepsTheValueAnotherCopySavedAfterThisOneLoaded) {
  ScratchDirectory dir;
  const std::string before = Lines(1, kCurrencyCount);
  WriteBytes(dir.File(), before);
  CurrencyTable first = currency_file::LoadCurrencyTable(dir.File());
  CurrencyTable second = currency_file::LoadCurrencyTable(dir.File());
  first.Record(3).value = " 7";
  currency::SaveCurrencyTable(first, 3, dir.File());
  second.Record(9).value = " 8";
  currency::SaveCurrencyTable(second, 9, dir.File());
  // Read back as it stands, the first value has lost its blank, as after any load.
  EXPECT_EQ(ReadBytes(dir.File()),
            WithLine(WithLine(before, 3, "Cur3_Land3,7"), 9, "Cur9_Land9, 8"));
}

TEST(CurrencyFileLock, LoadsAndSavesWaitWhileAnotherProgramHoldsTheLock) {
  ScratchDirectory dir;
  const std::string before = Lines(1, kCurrencyCount);
  WriteBytes(dir.File(), before);
  const int holder = open(dir.File().c_str(), O_RDONLY);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);

  // Let go while the save rests.
  int rests = 0;
  currency::SaveCurrencyTable(ChangedTable(4, "5"), 4, dir.File(), [&](milliseconds) {
    if (++rests == 3) flock(holder, LOCK_UN);
  });
  EXPECT_EQ(rests, 3);
  EXPECT_EQ(ReadBytes(dir.File()), WithLine(before, 4, "Cur4_Land4,5"));

  // Held for ever: the wait ends in "Permission denied", the file as it was.
  const std::string saved = ReadBytes(dir.File());
  const int other = open(dir.File().c_str(), O_RDONLY);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  milliseconds rested{0};
  const currency_file::Rest rest = [&](milliseconds duration) { rested += duration; };
  EXPECT_EQ(FatalMessageOf(
                [&] { currency::SaveCurrencyTable(ChangedTable(4, "6"), 4, dir.File(), rest); }),
            message::PermissionDenied);
  EXPECT_GE(rested, currency_file::kMostLockWait);
  EXPECT_EQ(FatalMessageOf([&] { currency_file::OpenCurrencyFile(dir.File(), rest); }),
            message::PermissionDenied);
  EXPECT_EQ(ReadBytes(dir.File()), saved);
  close(other);
  close(holder);
}

TEST(CurrencyFileLock, ASaveWaitsForEveryLoadThatHoldsTheFileAndALoadForNoOtherLoad) {
  ScratchDirectory dir;
  const std::string before = Lines(1, kCurrencyCount);
  WriteBytes(dir.File(), before);
  // Held as a load holds it: another load goes on at once, a save waits for it.
  const int loading = open(dir.File().c_str(), O_RDONLY);
  ASSERT_EQ(flock(loading, LOCK_SH), 0);
  int rests = 0;
  const currency_file::Rest rest = [&](milliseconds) { ++rests; };
  currency_file::LoadCurrencyTable(dir.File(), rest);
  EXPECT_EQ(rests, 0);
  currency::SaveCurrencyTable(ChangedTable(4, "5"), 4, dir.File(), [&](milliseconds) {
    // While the save waits, nothing of it is in the file yet.
    if (++rests == 2) {
      EXPECT_EQ(ReadBytes(dir.File()), before);
      flock(loading, LOCK_UN);
    }
  });
  EXPECT_EQ(rests, 2);
  EXPECT_EQ(ReadBytes(dir.File()), WithLine(before, 4, "Cur4_Land4,5"));
  close(loading);
}

TEST(CurrencyFileKept, AFileRemovedBeforeTheSaveIsMadeWithTheUmasksMode) {
  for (const auto& [mask, mode] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {0, 0666}}) {
    SCOPED_TRACE(mask);
    ScratchDirectory dir;
    const mode_t saved = umask(mask);
    currency::SaveCurrencyTable(ChangedTable(2, "3"), 2, dir.File());
    umask(saved);
    struct stat status {};
    ASSERT_EQ(stat(dir.File().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode);
    EXPECT_EQ(ReadBytes(dir.File()), WithLine(Lines(1, kCurrencyCount), 2, "Cur2_Land2,3"));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"CURRENCY.DAT"});
  }
}

TEST(CurrencyFileKept, ASaveWritesThroughHardLinksAndKeepsOwnerAndGroup) {
  ScratchDirectory dir;
  const std::string before = Lines(1, kCurrencyCount);
  WriteBytes(dir.File(), before);
  const std::filesystem::path other = dir.Path() / "OTHER.DAT";
  std::filesystem::create_hard_link(dir.File(), other);
  currency::SaveCurrencyTable(ChangedTable(2, "3"), 2, dir.File());
  EXPECT_TRUE(std::filesystem::equivalent(dir.File(), other));
  EXPECT_EQ(ReadBytes(other), WithLine(before, 2, "Cur2_Land2,3"));
  std::filesystem::remove(other);

  if (geteuid() != 0) GTEST_SKIP() << "owners other than this user need the superuser";
  struct stat status {};
  // The superuser gives the file back to its owner.
  ASSERT_EQ(chown(dir.File().c_str(), kNobody, kNobody), 0);
  currency::SaveCurrencyTable(ChangedTable(2, "4"), 2, dir.File());
  ASSERT_EQ(stat(dir.File().c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kNobody);
  EXPECT_EQ(status.st_gid, kNobody);

  // Another user who may write the file and the directory leaves the file its owner's.
  ASSERT_EQ(chown(dir.File().c_str(), 0, 0), 0);
  ASSERT_EQ(chmod(dir.File().c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
  EXPECT_EQ(
      MessageAsNobody([&] { currency::SaveCurrencyTable(ChangedTable(2, "5"), 2, dir.File()); }),
      "");
  ASSERT_EQ(stat(dir.File().c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 0U);
  EXPECT_EQ(status.st_gid, 0U);
  EXPECT_EQ(ReadBytes(dir.File()), WithLine(before, 2, "Cur2_Land2,5"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"CURRENCY.DAT"});
}

TEST(CurrencyFileKept, ADirectoryThatRefusesNewFilesHasTheFileWrittenInPlace) {
  ScratchDirectory dir;
  const std::string before = Lines(1, kCurrencyCount);
  WriteBytes(dir.File(), before);
  ASSERT_EQ(chmod(dir.File().c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
  const auto save = [&] { currency::SaveCurrencyTable(ChangedTable(7, " 1.3"), 7, dir.File()); };
  // The superuser writes into any directory, so the save runs as an ordinary user then.
  EXPECT_EQ(geteuid() == 0 ? MessageAsNobody(save) : FatalMessageOf(save), "");
  EXPECT_EQ(ReadBytes(dir.File()), WithLine(before, 7, "Cur7_Land7, 1.3"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"CURRENCY.DAT"});
}

// The number of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST(CurrencyFileKept, ASaveRemovesOnlyTheTemporaryFilesOfSavesThatWereKilled) {
  ScratchDirectory dir;
  WriteBytes(dir.File(), Lines(1, kCurrencyCount));
  const std::string prefix = ".CURRENCY.DAT.dorvantix-save-";
  const std::string killed = prefix + std::to_string(EndedProcess()) + "-k1ll3d";
  WriteBytes(dir.Path() / killed, "half a save");
  // The user's own files, whatever their names look like, stay.
  for (const char* name :
       {".CURRENCY.DAT.backup", ".CURRENCY.DAT.before", ".CURRENCY.DAT.k1ll3d"}) {
    WriteBytes(dir.Path() / name, "kept");
  }
  // A save that still runs holds its temporary file locked; one whose maker runs has not yet
  // locked it, or is about to.
  const std::string locked = prefix + std::to_string(EndedProcess()) + "-runs00";
  const std::string starting = prefix + std::to_string(getpid()) + "-start0";
  WriteBytes(dir.Path() / locked, "in progress");
  WriteBytes(dir.Path() / starting, "just made");
  const int running = open((dir.Path() / locked).c_str(), O_RDONLY);
  ASSERT_EQ(flock(running, LOCK_EX), 0);
  currency::SaveCurrencyTable(ChangedTable(1, "2"), 1, dir.File());
  std::vector<std::string> names = dir.Names();
  std::sort(names.begin(), names.end());
  std::vector<std::string> kept = {
      ".CURRENCY.DAT.backup", ".CURRENCY.DAT.before", ".CURRENCY.DAT.k1ll3d", locked, starting,
      "CURRENCY.DAT"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names, kept);
  close(running);
}

// The attributes a file carries beyond its mode, as getfacl and getxattr read them.
std::string AttributesOf(const fs::path& file) {
  std::string shown;
  const std::string command = "getfacl --omit-header '" + file.string() + "' 2>/dev/null";
  if (FILE* acl = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, acl) != nullptr) shown += buffer;
    pclose(acl);
  }
  char value[64] = "";
  const ssize_t size = getxattr(file.c_str(), "user.dorvantix-note", value, sizeof value);
  shown +=
      "user.dorvantix-note=" + std::string(value, size > 0 ? static_cast<std::size_t>(size) : 0);
  return shown;
}

TEST(CurrencyFileKept, ASaveKeepsTheFilesAclAndExtendedAttributes) {
  ScratchDirectory dir;
  WriteBytes(dir.File(), Lines(1, kCurrencyCount));
  if (std::system(("setfacl -m u:nobody:rw '" + dir.File().string() + "' 2>/dev/null").c_str()) !=
          0 ||
      setxattr(dir.File().c_str(), "user.dorvantix-note", "kept", 4, 0) != 0) {
    GTEST_SKIP() << "this file system keeps no ACL or user attributes (Debian: acl)";
  }
  const std::string before = AttributesOf(dir.File());
  ASSERT_NE(before.find("user:nobody:rw-"), std::string::npos) << before;
  currency::SaveCurrencyTable(ChangedTable(1, "2"), 1, dir.File());
  EXPECT_EQ(currency_file::LoadCurrencyTable(dir.File()).Record(1).value, "2");
  EXPECT_EQ(AttributesOf(dir.File()), before);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"CURRENCY.DAT"});
}

}  // namespace
