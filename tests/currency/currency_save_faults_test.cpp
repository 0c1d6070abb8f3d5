// SPDX-License-Identifier: GPL-2.0-or-later
// Saves whose system calls fail, run in a process of their own (the save probe): under a file size
// limit that cuts a write inside the changed record, and with failures injected by strace. Each
// ends with the old bytes or the new ones complete, and its message says which.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "currency_file/currency_file.hpp"
#include "currency_fixtures.hpp"

namespace {

using currency_file::kCurrencyCount;
using currency_testing::Line;
using currency_testing::Lines;
using currency_testing::ReadBytes;
using currency_testing::ScratchDirectory;
using currency_testing::WriteBytes;
namespace fs = std::filesystem;

constexpr const char* kKept = "Disk full in SaveCurrencyTable; CURRENCY.DAT is as it was";

struct ProbeRun {
  int status = -1;
  std::string said;   // the probe's one line
  std::string trace;  // what strace wrote, when it ran under strace
};

// Runs the probe in the directory: "NUMBER VALUE [LIMIT]", under strace with the options when
// there are any.
ProbeRun Probe(const ScratchDirectory& dir, const std::string& arguments,
               const std::string& strace_options = "") {
  std::string command = "cd '" + dir.Path().string() + "' && ";
  if (!strace_options.empty()) {
    // The leak checker cannot run in a traced process.
    command += "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" strace -f -qq -o ../" +
               dir.Path().filename().string() + ".trace " + strace_options + " ";
  }
  command +=
      "'" CURRENCY_SAVE_PROBE "' " + arguments + " >../" + dir.Path().filename().string() + ".said";
  ProbeRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const fs::path said = dir.Path().parent_path() / (dir.Path().filename().string() + ".said");
  const fs::path trace = dir.Path().parent_path() / (dir.Path().filename().string() + ".trace");
  run.said = ReadBytes(said);
  if (!run.said.empty() && run.said.back() == '\n') run.said.pop_back();
  run.trace = ReadBytes(trace);
  std::error_code error;
  fs::remove(said, error);
  fs::remove(trace, error);
  return run;
}

bool StraceWorks() {
  return std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0;
}

std::string WithLine(std::string bytes, int number, const std::string& line) {
  const std::string old_line = Line(number);
  return bytes.replace(bytes.find(old_line), old_line.size(), line + "\r\n");
}

// Where record n's value begins in the file.
std::size_t ValueOffset(int n) {
  return Lines(1, n - 1).size() + Line(n).find(',') + 1;
}

TEST(FailedSaveInPlace, EveryFailureLeavesTheOldBytesOrTheNewOnesAndSaysWhich) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here (Debian: strace)";
  const std::string before = Lines(1, kCurrencyCount);
  const std::size_t in_7 = ValueOffset(7) + 2;
  const std::size_t in_162 = before.size() + 2;
  struct Case {
    const char* name;
    std::string arguments;  // record, value, file size limit
    std::string strace;     // failures injected
    std::string said;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"the same length, cut inside the value", "7 9.99 " + std::to_string(in_7), "", kKept,
       before},
      {"shorter, cut inside the value", "7 1 " + std::to_string(in_7), "", kKept, before},
      {"longer, cut inside the growth past the old end", "162 9999999.25 " + std::to_string(in_162),
       "", kKept, before},
      {"cut, and the write that puts the old bytes back fails once",
       "7 9.99 " + std::to_string(in_7), "-e inject=pwrite64:error=EIO:when=3", kKept, before},
      {"cut, and every later write fails", "7 9.99 " + std::to_string(in_7),
       "-e inject=pwrite64:error=EIO:when=3+",
       "Disk full in SaveCurrencyTable; CURRENCY.DAT may be damaged",
       WithLine(before, 7, "Cur7_Land7,9.25")},
      {"the shrinking truncation fails", "7 1", "-e inject=ftruncate:error=EIO",
       "Device I/O error in SaveCurrencyTable; CURRENCY.DAT is as it was", before},
      {"longer, the growth written and then the change refused", "7 123.25",
       "-e inject=pwrite64:error=EIO:when=2",
       "Device I/O error in SaveCurrencyTable; CURRENCY.DAT is as it was", before},
      {"the growth fails at once", "7 123.25", "-e inject=pwrite64:error=ENOSPC:when=1", kKept,
       before},
      {"the sync fails after the write", "7 9.99", "-e inject=fsync:error=EIO",
       "Device I/O error in SaveCurrencyTable; CURRENCY.DAT holds the new value",
       WithLine(before, 7, "Cur7_Land7,9.99")},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDirectory dir;
    WriteBytes(dir.File(), before);
    // A second name keeps the save in place: a new file would leave that name the old bytes.
    fs::create_hard_link(dir.File(), dir.Path() / "OTHER.DAT");
    const ProbeRun run = Probe(dir, test.arguments, test.strace);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.said, test.said);
    EXPECT_EQ(ReadBytes(dir.File()), test.after);
    EXPECT_TRUE(fs::equivalent(dir.File(), dir.Path() / "OTHER.DAT"));
    EXPECT_EQ(dir.Names().size(), 2U);
  }
}

TEST(FailedSaveByRename, TheFileKeepsItsBytesAndNoTemporaryFileIsLeft) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here (Debian: strace)";
  const std::string before = Lines(1, kCurrencyCount);
  for (const char* injected : {"-e inject=fsync:error=EIO:when=1", "-e inject=rename:error=EXDEV",
                               "-e inject=pwrite64:error=ENOSPC"}) {
    SCOPED_TRACE(injected);
    ScratchDirectory dir;
    WriteBytes(dir.File(), before);
    const ProbeRun run = Probe(dir, "7 9.99", injected);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.said.find("in SaveCurrencyTable; CURRENCY.DAT is as it was"), std::string::npos)
        << run.said;
    EXPECT_EQ(ReadBytes(dir.File()), before);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"CURRENCY.DAT"});
  }
}

// The lines of the trace that sync a file or give one a name, in their order.
std::vector<std::string> SyncsAndNames(const std::string& trace) {
  static const std::regex wanted(R"(^\d+ +(fsync|rename|renameat2?|link|linkat)\(.*)");
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < trace.size()) {
    std::size_t end = trace.find('\n', at);
    if (end == std::string::npos) end = trace.size();
    std::smatch match;
    const std::string line = trace.substr(at, end - at);
    if (std::regex_match(line, match, wanted))
      lines.push_back(match[1].str() + line.substr(match.position(1) + match.length(1)));
    at = end + 1;
  }
  return lines;
}

// The save's trace holds, in order, the temporary synced, the call that gives it the file's name
// (rename, link), and the directory synced.
void ExpectSyncedNamedAndSynced(const std::string& trace, const std::string& call) {
  const std::vector<std::string> lines = SyncsAndNames(trace);
  ASSERT_EQ(lines.size(), 3U) << trace;
  EXPECT_TRUE(std::regex_match(
      lines[0],
      std::regex(R"(fsync\(\d+<.*/\.CURRENCY\.DAT\.dorvantix-save-\d+-[^/>]{6}>\) += 0)")))
      << lines[0];
  EXPECT_TRUE(std::regex_search(
      lines[1],
      std::regex("^" + call +
                 R"(\("\.CURRENCY\.DAT\.dorvantix-save-\d+-[^"]{6}", "CURRENCY\.DAT"\))")))
      << lines[1];
  EXPECT_TRUE(
      std::regex_match(lines[2], std::regex(R"(fsync\(\d+<.*/currency-test\.[^/>]{6}>\) += 0)")))
      << lines[2];
}

TEST(SaveOrder, TheNewFileReachesTheDiskBeforeItTakesTheNameAndTheDirectoryAfter) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here (Debian: strace)";
  const std::string traced = "-y -e trace=fsync,rename,renameat,renameat2,link,linkat";
  {
    ScratchDirectory dir;
    WriteBytes(dir.File(), Lines(1, kCurrencyCount));
    const ProbeRun run = Probe(dir, "7 9.99", traced);
    ASSERT_EQ(run.said, "saved");
    ExpectSyncedNamedAndSynced(run.trace, "rename");
  }
  {
    // A file that was removed meanwhile: the new one takes the name by a link.
    ScratchDirectory dir;
    WriteBytes(dir.File(), Lines(1, kCurrencyCount));
    const ProbeRun run = Probe(dir, "--removed 7 9.99", traced);
    ASSERT_EQ(run.said, "saved");
    ExpectSyncedNamedAndSynced(run.trace, "link");
    EXPECT_EQ(ReadBytes(dir.File()), WithLine(Lines(1, kCurrencyCount), 7, "Cur7_Land7,9.99"));
  }
}

// The clean-up of killed saves' temporaries reads the directory; a read that fails leaves them,
// and the save goes on.
TEST(SaveCleanUp, ADirectoryReadThatFailsIsNoFailedSave) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here (Debian: strace)";
  for (const char* when : {"1", "2", "1+"}) {
    SCOPED_TRACE(when);
    ScratchDirectory dir;
    WriteBytes(dir.File(), Lines(1, kCurrencyCount));
    const ProbeRun run =
        Probe(dir, "7 9.99", std::string("-e inject=getdents64:error=EIO:when=") + when);
    EXPECT_EQ(run.status, 0) << run.said;
    EXPECT_EQ(run.said, "saved");
    EXPECT_EQ(ReadBytes(dir.File()), WithLine(Lines(1, kCurrencyCount), 7, "Cur7_Land7,9.99"));
  }
}

// Under a file size limit at every size below the new file's, by either way of saving: the old
// bytes or the new ones, and a message that says which.
TEST(SaveUnderASizeLimit, EverySizeBelowTheNewFilesLeavesTheOldBytesOrTheNewAndSaysWhich) {
  const std::string before = Lines(1, kCurrencyCount);
  // Record 100 grows, so that the file grows past its old end.
  const std::string after = WithLine(before, 100, "Cur100_Land100,123456.5");
  for (const bool linked : {false, true}) {
    for (std::size_t limit = 0; limit < after.size(); limit += (limit < 64 ? 1 : 29)) {
      SCOPED_TRACE(std::string(linked ? "in place, " : "new file, ") + std::to_string(limit));
      ScratchDirectory dir;
      WriteBytes(dir.File(), before);
      if (linked) fs::create_hard_link(dir.File(), dir.Path() / "OTHER.DAT");
      const ProbeRun run = Probe(dir, "100 123456.5 " + std::to_string(limit));
      const std::string now = ReadBytes(dir.File());
      ASSERT_EQ(run.status, 1) << run.said;
      if (run.said.ends_with("CURRENCY.DAT is as it was")) {
        EXPECT_EQ(now, before) << run.said;
      } else {
        EXPECT_TRUE(run.said.ends_with("CURRENCY.DAT holds the new value")) << run.said;
        EXPECT_EQ(now, after) << run.said;
      }
      EXPECT_TRUE(run.said.starts_with("Disk full in SaveCurrencyTable")) << run.said;
      EXPECT_EQ(dir.Names().size(), linked ? 2U : 1U);
    }
  }
}

// Every system call a save makes, failed once, twice or from its first call on, with a full disk
// or an I/O error, by either way of saving: whatever the probe says of the file is true of its
// bytes, and no temporary file is left.
TEST(FailedSave, EveryInjectedFailureIsToldTruly) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here (Debian: strace)";
  const std::string before = Lines(1, kCurrencyCount);
  const std::string after = WithLine(before, 100, "Cur100_Land100,123456.5");
  for (const bool linked : {false, true}) {
    // write() is the probe's own report; a save writes with pwrite() alone.
    for (const char* call : {"pwrite64", "ftruncate", "fsync", "rename", "link", "openat-file",
                             "openat-folder", "flock", "fchmod", "fchown"}) {
      for (const char* error : {"ENOSPC", "EIO"}) {
        for (const char* when : {"1", "2", "3+"}) {
          SCOPED_TRACE(std::string(linked ? "in place, " : "new file, ") + call + " " + error +
                       " " + when);
          ScratchDirectory dir;
          WriteBytes(dir.File(), before);
          if (linked) fs::create_hard_link(dir.File(), dir.Path() / "OTHER.DAT");
          std::string injected = call;
          std::string only;
          if (injected == "openat-file") {
            injected = "openat";
            only = "-P '" + dir.File().string() + "' ";
          } else if (injected == "openat-folder") {
            injected = "openat";
            only = "-P '" + dir.Path().string() + "' ";
          }
          const ProbeRun run =
              Probe(dir, "100 123456.5",
                    only + "-e inject=" + injected + ":error=" + error + ":when=" + when);
          const std::string now = ReadBytes(dir.File());
          if (run.status == 0) {
            EXPECT_EQ(run.said, "saved");
            EXPECT_EQ(now, after);
          } else if (run.said.ends_with("CURRENCY.DAT holds the new value")) {
            EXPECT_EQ(now, after) << run.said;
          } else if (!run.said.ends_with("CURRENCY.DAT may be damaged")) {
            // "is as it was", or a failure before the save began to write.
            EXPECT_EQ(now, before) << run.said;
          }
          EXPECT_EQ(dir.Names().size(), linked ? 2U : 1U) << run.said;
        }
      }
    }
  }
}

}  // namespace
