// SPDX-License-Identifier: GPL-2.0-or-later
// Reading CURRENCY.DAT by its rules, the written form, and the safe save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/fatal.hpp"
#include "console/numbers.hpp"
#include "currency/currency_saves.hpp"
#include "currency_file/currency_file.hpp"
#include "currency_fixtures.hpp"

namespace {

using currency_file::CurrencyTable;
using currency_file::kCurrencyCount;
using currency_file::ReadCurrencyTable;
using currency_testing::FatalMessageOf;
using currency_testing::Line;
using currency_testing::Lines;
using currency_testing::ReadBytes;
using currency_testing::ScratchDirectory;
using currency_testing::WriteBytes;
namespace message = console::message;

// Field k of the table, counted from 1: the name of record (k + 1) / 2 or its value.
std::string FieldOf(const CurrencyTable& table, int k) {
  // Integer division pairs the fields: k = 3 gives 4 / 2 = 2 and is record 2's name, k = 4 gives 5
  // / 2 = 2 and is its value. Counting by field and not by record lets a test follow a field that
  // has slipped from a name into a value.
  const currency_file::CurrencyRecord& record = table.Record((k + 1) / 2);
  return k % 2 == 1 ? record.name : record.value;
}

// A case lists the first fields its text must give, in reading order, whichever line they came
// from. The reader pairs fields as they come, so a line with one or three of them shifts what
// follows: "A,1,X" makes X the name of record 2 and Cur1_Land1 its value.
TEST(CurrencyFileReading, FieldRules) {
  struct Case {
    const char* rule;
    std::string head;  // followed by enough whole records to fill the table
    // Only the listed fields are compared. Where Cur1_Land1 stands last, it is the first filler
    // field and shows that the head gave exactly the fields before it, no more and no fewer.
    std::vector<std::string> fields;
  };
  using S = std::string;
  // A text with a NUL in it needs S with a length, since a string made from a bare literal stops
  // at the first NUL. The quoted one counts 9: five bytes for the name with its quotes and NUL,
  // then the comma, the 1, CR and LF.
  const std::vector<Case> cases = {
      {"written form", "Dollar_Canada,1.3\r\n", {"Dollar_Canada", "1.3", "Cur1_Land1"}},
      {"blank after the comma", "Dollar_Canada, 1.3\r\n", {"Dollar_Canada", "1.3"}},
      {"blanks around fields", "  Dollar_Canada  ,  1.3  \r\n", {"Dollar_Canada", "1.3"}},
      {"tabs go at the start only", "\t Dollar_Canada\t,\t1.3\t\r\n", {"Dollar_Canada\t", "1.3\t"}},
      {"blanks inside stay", "Dollar_New Zealand,1.7\r\n", {"Dollar_New Zealand", "1.7"}},
      {"quoted name", "\"Dollar_Canada\",1.3\r\n", {"Dollar_Canada", "1.3", "Cur1_Land1"}},
      {"quotes hold commas, CR and LF", "\" A,B\r\nC \",1\r\n", {" A,B\r\nC ", "1"}},
      {"blanks after the closing quote", "\"A\"   ,\"1\"  \r\n", {"A", "1", "Cur1_Land1"}},
      {"text after the closing quote begins a field", "\"A\"B,1\r\n", {"A", "B", "1"}},
      {"a quote inside a field is text", "A\"B,1\r\n", {"A\"B", "1"}},
      {"NULs are dropped", S("Dol\0lar_Canada,1\0.3\r\n", 20), {"Dollar_Canada", "1.3"}},
      {"NULs inside quotes too", S("\"A\0B\",1\r\n", 9), {"AB", "1"}},
      {"LFs and one CR inside a field are dropped",
       "Dollar_\n\n\rCanada,1.3\r\n",
       {"Dollar_Canada", "1.3", "Cur1_Land1"}},
      {"a second CR after the LFs ends the field", "A\n\r\rB,1\r\n", {"A", "B", "1"}},
      {"a CR alone ends the field and the line", "A\rB,1\r\n", {"A", "B", "1"}},
      {"an empty line is one empty field", "\r\nA,1\r\n", {"", "A", "1"}},
      {"a missing field moves the later ones", "A\r\nB,1\r\n", {"A", "B", "1", "Cur1_Land1"}},
      {"an extra field moves the later ones", "A,1,X\r\n", {"A", "1", "X", "Cur1_Land1"}},
      {"empty fields", ",\r\n", {"", "", "Cur1_Land1"}},
  };
  for (const Case& c : cases) {
    // The same rules at the start of the file and on a line after the first.
    for (const std::string& before : {std::string(), std::string("First_Line,1\r\n")}) {
      // First_Line,1 takes up fields 1 and 2, so after it the case's first field is field 3, the
      // name of record 2.
      const int skipped = before.empty() ? 0 : 2;
      // The filler alone has enough fields for the whole table, so reading does not run out
      // however few the head gives; the surplus at the end is left over.
      const CurrencyTable table = ReadCurrencyTable(before + c.head + Lines(1, kCurrencyCount));
      for (std::size_t k = 0; k < c.fields.size(); ++k) {
        EXPECT_EQ(FieldOf(table, static_cast<int>(k) + 1 + skipped), c.fields[k])
            << c.rule << ", field " << k + 1 << (before.empty() ? "" : " after a first line");
      }
    }
  }
}

// The table is complete once record 162 has its value, and what follows is ignored; a file that
// ends sooner, by its length or by a Ctrl-Z, is fatal.
TEST(CurrencyFileReading, WhereTheFileEnds) {
  struct Case {
    const char* file;
    std::string bytes;
    std::string message;      // "" when it loads
    std::string last_record;  // record 162 as "name,value" when it loads
  };
  const std::string all = Lines(1, kCurrencyCount);
  const std::string without_last_line_end = all.substr(0, all.size() - 2);
  // Two cases are less plain. A name with its comma and then the end of the file is an error, not
  // an empty value. With LF-only line ends the LFs are dropped inside the fields, so "1.25" and
  // "Cur2_Land2" run together; 162 commas then give 163 fields where the table needs 324.
  const std::vector<Case> cases = {
      {"written form", all, "", "Cur162_Land162,162.25"},
      {"no CR LF after the last line", without_last_line_end, "", "Cur162_Land162,162.25"},
      {"an LF alone after the last line", without_last_line_end + "\n", "",
       "Cur162_Land162,162.25"},
      {"Ctrl-Z after the last line", all + "\x1a", "", "Cur162_Land162,162.25"},
      {"Ctrl-Z hides what follows", all + "\x1a" + "more,1\r\n", "", "Cur162_Land162,162.25"},
      {"163 records", Lines(1, 163), "", "Cur162_Land162,162.25"},
      {"161 records", Lines(1, 161), std::string(message::InputPastEndOfFile), ""},
      {"161 records and a name", Lines(1, 161) + "Cur162_Land162,", "Input past end of file", ""},
      {"161 records and blanks", Lines(1, 161) + "   ", "Input past end of file", ""},
      {"Ctrl-Z in line 100", Lines(1, 99) + "\x1a" + Lines(100, 162), "Input past end of file", ""},
      {"LF-only line ends", Lines(1, kCurrencyCount, "\n"), "Input past end of file", ""},
      {"an empty file", "", "Input past end of file", ""},
  };
  for (const Case& c : cases) {
    CurrencyTable table;
    // The table is filled inside the lambda so that it can be looked at afterwards; an empty
    // message means that the load raised no fatal error.
    EXPECT_EQ(FatalMessageOf([&] { table = ReadCurrencyTable(c.bytes); }), c.message) << c.file;
    if (c.message.empty()) {
      const auto& last = table.Record(kCurrencyCount);
      EXPECT_EQ(last.name + "," + last.value, c.last_record) << c.file;
      EXPECT_EQ(table.Record(1).name, "Cur1_Land1") << c.file;
    }
  }
}

// A file past the read bound loads only when its records end before the bound: a last field that
// runs up to the bound may go on after it.
TEST(CurrencyFileReading, PastTheBoundTheLastRecordMustEndBeforeIt) {
  const std::size_t bound = currency_file::kMostFileBytes;
  // Record 1's name is padded so that record 162's value, "162.25", ends where it is told.
  const auto file_whose_last_value_ends_at = [&](std::size_t end) {
    // The value comes last in this part, without its CR LF, so that the length up to here is the
    // position under test.
    const std::string rest = Lines(2, 161) + "Cur162_Land162,162.25";
    // Record 1 without padding takes 17 bytes: 10 for the name, the comma, 4 for the value, CR and
    // LF. Padding, those 17 and the rest add up to end. The subtraction is unsigned, so end must
    // be at least 17 more than the size of the rest.
    const std::string padding(end - rest.size() - std::string("Cur1_Land1,1.25\r\n").size(), 'x');
    // The blanks alone are as long as the bound, so the file passes it whatever end is.
    return "Cur1_Land1" + padding + ",1.25\r\n" + rest + "\r\n" + std::string(bound, ' ') + "5";
  };
  struct Case {
    const char* what;
    std::size_t end;  // where the value's last byte ends
    std::string message;
  };
  // With end at bound - 2 the CR LF fills the last two bytes before the bound, which is still
  // refused. At bound - 3 one blank also lies before the bound, and the table loads.
  for (const Case& c : std::vector<Case>{
           {"the value reaches the bound", bound, std::string(message::OutOfStringSpace)},
           {"its CR LF reaches the bound", bound - 2, std::string(message::OutOfStringSpace)},
           {"a byte before the bound follows its CR LF", bound - 3, ""},
       }) {
    CurrencyTable table;
    const std::string bytes = file_whose_last_value_ends_at(c.end);
    // Without this a shorter file could pass the last case without testing the bound at all.
    ASSERT_GT(bytes.size(), bound) << c.what;
    EXPECT_EQ(FatalMessageOf([&] { table = currency_file::TableOfFileBytes(bytes); }), c.message)
        << c.what;
    if (c.message.empty()) {
      EXPECT_EQ(table.Record(kCurrencyCount).value, "162.25") << c.what;
    }
  }
}

// A save writes back what the reading rules read: a text they read whole from quotes because it
// holds a comma, a CR or an LF is written in quotes; every other line as before.
TEST(CurrencyFile, ASaveWritesATextWithACommaInQuotesAndItReadsBackTheSame) {
  const std::string quoted = "\"Kwanza, new_Angola\",913\r\n";
  const std::string with_lines = "\"Line\r\nbreak_Land\",\"1,5\"\r\n";
  const std::string bytes = Lines(1, 4) + quoted + Lines(6, 9) + with_lines + Lines(11, 162);
  const CurrencyTable table = ReadCurrencyTable(bytes);
  EXPECT_EQ(table.Record(5).name, "Kwanza, new_Angola");
  EXPECT_EQ(table.Record(10).value, "1,5");
  // Comparing the bytes also shows that quotes go only where they are needed: 913 stays bare
  // beside its quoted name.
  EXPECT_EQ(currency_file::WrittenForm(table), bytes);
  EXPECT_EQ(ReadCurrencyTable(currency_file::WrittenForm(table)), table);
  ScratchDirectory dir;
  WriteBytes(dir.File(), bytes);
  CurrencyTable loaded = currency_file::LoadCurrencyTable(dir.File());
  // The change is in a plain record, so the comparison at the end shows that saving record 7 does
  // not harm the quoted records 5 and 10.
  loaded.Record(7).value = "2";
  currency::SaveCurrencyTable(loaded, 7, dir.File());
  CurrencyTable expected = table;
  expected.Record(7).value = "2";
  EXPECT_EQ(currency_file::LoadCurrencyTable(dir.File()), expected);
}

// The underscore at the split belongs to neither part, while later ones stay in the country:
// Franc_CFA_West gives Franc and CFA_West. Either part may be empty.
TEST(CurrencyFileReading, NamesSplitAtTheFirstUnderscore) {
  EXPECT_EQ(currency_file::CurrencyPart("Dollar_Canada"), "Dollar");
  EXPECT_EQ(currency_file::CountryPart("Dollar_Canada"), "Canada");
  EXPECT_EQ(currency_file::CurrencyPart("Franc_CFA_West"), "Franc");
  EXPECT_EQ(currency_file::CountryPart("Franc_CFA_West"), "CFA_West");
  EXPECT_EQ(currency_file::CurrencyPart("_Nowhere"), "");
  EXPECT_EQ(currency_file::CountryPart("Dollar_"), "");
  // A name without an underscore is all currency part.
  EXPECT_EQ(currency_file::CurrencyPart("Dollar"), "Dollar");
  EXPECT_EQ(currency_file::CountryPart("Dollar"), "");
  EXPECT_EQ(currency_file::CurrencyPart(""), "");
  EXPECT_EQ(currency_file::CountryPart(""), "");
}

// Records are numbered from 1 to kCurrencyCount, so 0 and kCurrencyCount + 1 are the nearest
// numbers on either side that must be refused.
TEST(CurrencyFileReading, RecordNumbersOutsideTheTableAreFatal) {
  CurrencyTable table;
  EXPECT_EQ(FatalMessageOf([&] { table.Record(0); }), message::SubscriptOutOfRange);
  EXPECT_EQ(FatalMessageOf([&] { table.Record(kCurrencyCount + 1); }),
            message::SubscriptOutOfRange);
}

TEST(CurrencyFile, LoadChangeSaveRewritesOnlyTheChangedLine) {
  ScratchDirectory dir;
  const std::string before = Lines(1, kCurrencyCount);
  WriteBytes(dir.File(), before);
  CurrencyTable table = currency_file::LoadCurrencyTable(dir.File());
  // The number's text begins with a blank, which is saved as it stands; that is why the line
  // expected below has a blank after its comma.
  table.Record(5).value = console::NumberToText(1.3f);
  currency::SaveCurrencyTable(table, 5, dir.File());

  std::string expected = before;
  const std::string old_line = Line(5);
  expected.replace(expected.find(old_line), old_line.size(), "Cur5_Land5, 1.3\r\n");
  EXPECT_EQ(ReadBytes(dir.File()), expected);
  // The file must be alone in the directory: a temporary file left by the save would show up here.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"CURRENCY.DAT"});

  // The next load drops the blank, and the save after it writes the line without it.
  table = currency_file::LoadCurrencyTable(dir.File());
  EXPECT_EQ(table.Record(5).value, "1.3");
  currency::SaveCurrencyTable(table, 5, dir.File());
  // 15 is the length of the text being replaced: 10 for the name, the comma, the blank and 3 for
  // the number.
  expected.replace(expected.find("Cur5_Land5, 1.3"), 15, "Cur5_Land5,1.3");
  EXPECT_EQ(ReadBytes(dir.File()), expected);
}

// A save writes the table and not the old file's bytes, so even with nothing changed the needless
// quotes, the blanks around fields, record 163 and the Ctrl-Z are gone afterwards.
TEST(CurrencyFile, SaveWritesTheWrittenFormOfWhatWasRead) {
  ScratchDirectory dir;
  const std::string head = "\"Dollar_Canada\" , 1.3  \r\n";
  WriteBytes(dir.File(), head + Lines(2, 163, "\r\n") + "\x1a");
  currency::SaveCurrencyTable(currency_file::LoadCurrencyTable(dir.File()), 1, dir.File());
  EXPECT_EQ(ReadBytes(dir.File()), "Dollar_Canada,1.3\r\n" + Lines(2, 162));
}

TEST(CurrencyFile, OpenFailures) {
  ScratchDirectory dir;
  EXPECT_EQ(FatalMessageOf([&] { currency_file::LoadCurrencyTable(dir.File()); }),
            message::FileNotFound);
  // Checked before anything is read, so that a screen can report it first.
  EXPECT_EQ(FatalMessageOf([&] { currency_file::OpenCurrencyFile(dir.File()); }),
            message::FileNotFound);
  WriteBytes(dir.File(), Lines(1, 161));
  EXPECT_EQ(FatalMessageOf([&] { currency_file::LoadCurrencyTable(dir.File()); }),
            message::InputPastEndOfFile);
  // A load that fails must leave the short file as it was.
  EXPECT_EQ(ReadBytes(dir.File()), Lines(1, 161));

  // The name has to be free before a directory can take it. A directory in the file's place is an
  // access error for loading and saving alike, not a missing file.
  std::filesystem::remove(dir.File());
  std::filesystem::create_directory(dir.File());
  EXPECT_EQ(FatalMessageOf([&] { currency_file::LoadCurrencyTable(dir.File()); }),
            message::PathFileAccessError);
  EXPECT_EQ(FatalMessageOf([&] { currency::SaveCurrencyTable(CurrencyTable(), 1, dir.File()); }),
            message::PathFileAccessError);
}

TEST(CurrencyFile, SaveKeepsPermissionsAndWritesThroughALink) {
  ScratchDirectory dir;
  WriteBytes(dir.File(), Lines(1, kCurrencyCount));
  ASSERT_EQ(chmod(dir.File().c_str(), 0640), 0);
  CurrencyTable table = currency_file::LoadCurrencyTable(dir.File());
  table.Record(1).value = "2";
  currency::SaveCurrencyTable(table, 1, dir.File());
  struct stat status {};
  ASSERT_EQ(stat(dir.File().c_str(), &status), 0);
  // st_mode also holds the file type; the mask keeps just the permission bits.
  EXPECT_EQ(status.st_mode & 07777, 0640U);

  const std::filesystem::path link = dir.Path() / "LINK.DAT";
  std::filesystem::create_symlink(dir.File(), link);
  table.Record(1).value = "3";
  currency::SaveCurrencyTable(table, 1, link);
  // A save that renamed a new file over the link would turn the link into a plain file and leave
  // the value "2" in its target. Both are checked: the link is still a link, and the target, read
  // by its own name, has the new value.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(currency_file::LoadCurrencyTable(dir.File()).Record(1).value, "3");
}

// Every refused save ends in its message and leaves the old bytes and no temporary file.
class RefusedSave : public ::testing::Test {
 protected:
  // Runs before each test's body, when dir and old_bytes are already built; the test then spoils
  // the conditions for the save.
  void SetUp() override { WriteBytes(dir.File(), old_bytes); }
  // Call this once the obstacle is in place. It uses EXPECT and not ASSERT, so a failed check does
  // not cut the rest short.
  void ExpectRefused(std::string_view expected_message) {
    CurrencyTable table = currency_file::ReadCurrencyTable(old_bytes);
    // The changed value makes a save that went through after all visible in the bytes.
    table.Record(7).value = " 1.3";
    EXPECT_EQ(FatalMessageOf([&] { currency::SaveCurrencyTable(table, 7, dir.File()); }),
              expected_message);
    EXPECT_EQ(ReadBytes(dir.File()), old_bytes);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"CURRENCY.DAT"});
  }
  ScratchDirectory dir;
  const std::string old_bytes = Lines(1, kCurrencyCount);
};

// Only the file is read-only, its directory is not. Replacing a file by rename needs just the
// directory's permission, so the save has to respect the file's own mode to be refused.
TEST_F(RefusedSave, AReadOnlyFile) {
  ASSERT_EQ(chmod(dir.File().c_str(), 0444), 0);
  ExpectRefused(message::PathFileAccessError);
}

TEST_F(RefusedSave, TheDiskFillsWhileWriting) {
  // A file size limit makes the write fail part-way, as a full disk does.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered; an ordinary process could not raise the hard one again. The
  // table is far longer than 100 bytes, so the write cannot finish.
  small.rlim_cur = 100;
  // By default SIGXFSZ ends the process. It must be ignored before the limit is set, so that the
  // write returns an error instead.
  const auto saved_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ExpectRefused(message::DiskFull);
  // Limit and signal handler belong to the whole process, so later tests would run under them if
  // they were not put back.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, saved_handler);
}

}  // namespace
