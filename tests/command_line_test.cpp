// SPDX-License-Identifier: GPL-2.0-or-later
// The command line of the editions: --help and --version, every other argument refused in one
// line, and texts from outside shown with their control characters escaped.
#include "shell/command_line.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Feeds argument lists to the shell's command-line reader and compares the status and both output
// texts it leaves. Read lends an argv and two in-memory streams to ReadCommandLine and packs the
// outcome in an Ended, whose status stays empty when nothing was asked that ends the program.
// Refused builds the exact error line for the tables. The later tests call Printable, HelpText and
// TakeWholeRows directly, and one of them changes XDG_DATA_HOME for the whole process and has to
// put it back.
struct Ended {
  std::optional<int> status;
  std::string out;
  std::string err;
};

// The command line read with argv[0] "dorvantix" and the arguments after it.
Ended Read(const std::vector<std::string>& arguments, std::FILE* out = nullptr) {
  // The pointers borrow the strings of arguments, which outlive the call. No null pointer closes
  // this array, so argc is its only bound.
  std::vector<const char*> argv = {"dorvantix"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  char* out_text = nullptr;
  char* err_text = nullptr;
  std::size_t out_size = 0;
  std::size_t err_size = 0;
  std::FILE* out_stream = open_memstream(&out_text, &out_size);
  std::FILE* err_stream = open_memstream(&err_text, &err_size);
  Ended ended;
  // With a stream of the caller's as out, the memory stream gets nothing and ended.out comes back
  // empty. The error text is captured either way.
  ended.status =
      shell::ReadCommandLine(static_cast<int>(argv.size()), argv.data(), shell::kTerminalEdition,
                             out != nullptr ? out : out_stream, err_stream);
  // open_memstream settles its pointer and size only at a flush or close, so both closes must come
  // before the texts are read.
  std::fclose(out_stream);
  std::fclose(err_stream);
  ended.out.assign(out_text, out_size);
  ended.err.assign(err_text, err_size);
  // The buffers of open_memstream belong to the caller even after the close.
  std::free(out_text);
  std::free(err_text);
  return ended;
}

// Takes the argument as it is displayed, with escapes already written out, since the tests compare
// the whole line.
std::string Refused(const std::string& shown) {
  return "dorvantix: unexpected argument '" + shown + "'; see 'dorvantix --help'\n";
}

TEST(CommandLine, HelpAndVersionPrintAndEveryOtherArgumentIsRefusedInOneLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<int> status;
    std::string out_begins;
    std::string err;
  };
  // With two arguments the refusal names the first one that cannot stand: "more" after a valid
  // --help, but CURRENCY.DAT when it comes before --help. The literal "\x9b" is split from "31m"
  // because a hex escape would swallow the digits 3 and 1 as well.
  const std::vector<Case> cases = {
      {{}, std::nullopt, "", ""},
      {{"--help"},
       0,
       "Usage: dorvantix [--whole-rows] [--help | --version]\n\nDORVANTIX, a menu-driven",
       ""},
      {{"--version"}, 0, "dorvantix ", ""},
      {{"--helpx"}, 2, "", Refused("--helpx")},
      {{"-h"}, 2, "", Refused("-h")},
      {{""}, 2, "", Refused("")},
      {{"--help", "more"}, 2, "", Refused("more")},
      {{"--version", "--help"}, 2, "", Refused("--help")},
      {{"CURRENCY.DAT", "--help"}, 2, "", Refused("CURRENCY.DAT")},
      {{"\x1b]0;title\x07"}, 2, "", Refused("\\x1b]0;title\\x07")},
      {{"\x9b"
        "31m"},
       2,
       "",
       Refused("\\x9b31m")},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.arguments.empty() ? "(none)" : test.arguments.front());
    const Ended ended = Read(test.arguments);
    EXPECT_EQ(ended.status, test.status);
    // rfind from position 0 is a test for a prefix. An empty prefix matches any text, so the next
    // check is what catches output where none is expected.
    EXPECT_EQ(ended.out.rfind(test.out_begins, 0), 0U) << ended.out;
    EXPECT_EQ(ended.out.empty(), test.out_begins.empty());
    EXPECT_EQ(ended.err, test.err);
  }
  EXPECT_NE(Read({"--version"}).out.find("GPL-2.0-or-later"), std::string::npos);
}

TEST(CommandLine, NoControlCharacterOfAnArgumentReachesTheTerminal) {
  // Every C0 and C1 control, alone and as UTF-8, whatever the locale's character set.
  for (int code = 0x01; code <= 0x9f; ++code) {
    // Skips the printable range 0x20 to 0x7e and keeps DEL, 0x7f. Code 0 is left out of the loop
    // because it would end a C string.
    if (code >= 0x20 && code < 0x7f) continue;
    for (const bool utf8_form : {false, true}) {
      std::string argument = "x";
      // U+0080 to U+009F are written in UTF-8 as 0xc2 and then the code itself, so 0x9b becomes c2
      // 9b. Below 0x80 both forms are the same single byte.
      if (utf8_form && code >= 0x80) argument += '\xc2';
      argument += static_cast<char>(code);
      const std::string err = Read({argument}).err;
      SCOPED_TRACE(err);
      ASSERT_EQ(err.back(), '\n');
      // Stops one short of the end, because the closing newline is itself a control character.
      for (std::size_t at = 0; at + 1 < err.size(); ++at) {
        // Where char is signed, a byte such as 0xc2 would be negative and count as below 0x20
        // without this cast.
        const auto byte = static_cast<unsigned char>(err[at]);
        EXPECT_FALSE(byte < 0x20 || (byte >= 0x7f && byte <= 0x9f)) << "code " << code;
      }
    }
  }
}

TEST(CommandLine, PrintableEscapesControlsAndWhatIsNoCharacter) {
  struct Case {
    const char* text;
    const char* utf8;       // shown to a terminal that reads UTF-8
    const char* eight_bit;  // shown to one that reads an 8-bit character set
  };
  // For UTF-8 each byte of a control or a malformed sequence is escaped, lead byte included. For
  // an 8-bit set each byte stands alone: of e2 82 ac only 82 lies in 0x80 to 0x9f and is escaped.
  const Case cases[] = {
      {"plain text", "plain text", "plain text"},
      {"\x1b[2J\r\n\x7f", "\\x1b[2J\\x0d\\x0a\\x7f", "\\x1b[2J\\x0d\\x0a\\x7f"},
      // CSI as one byte, and as U+009B in UTF-8.
      {"\x9b", "\\x9b", "\\x9b"},
      {"\xc2\x9b", "\\xc2\\x9b", "\xc2\\x9b"},
      {"\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f", "\xc2\\x80\xc2\\x9f"},
      // Characters: no-break space, e acute, s acute (its second byte 0x9b), the euro sign.
      {"\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},
      {"\xc5\x9b", "\xc5\x9b", "\xc5\\x9b"},
      {"\xe2\x82\xac", "\xe2\x82\xac", "\xe2\\x82\xac"},
      // No characters in UTF-8: overlong, a surrogate, cut short, past U+10FFFF.
      {"\xc0\xaf", "\\xc0\\xaf", "\xc0\xaf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80", "\xed\xa0\\x80"},
      {"\xe2\x82", "\\xe2\\x82", "\xe2\\x82"},
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\xf4\\x90\\x80\\x80"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(shell::Printable(test.text, true), test.utf8);
    EXPECT_EQ(shell::Printable(test.text, false), test.eight_bit);
  }
}

TEST(CommandLine, HelpThatCannotBeWrittenEndsWithStatus1AndSaysWhy) {
  // Writes to this Linux device fail with "no space left". Short text can wait in the stream's
  // buffer, so ReadCommandLine has to find the failure before it returns, not leave it to the
  // close below.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  const Ended ended = Read({"--help"}, full);
  std::fclose(full);
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.err, "dorvantix: cannot write to the standard output: No space left on device\n");
}

TEST(CommandLine, HelpShowsTheUsersCopyWithItsControlCharactersEscaped) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // A copy is needed because setenv may invalidate the text getenv returned. Afterwards saved is
  // only compared with null.
  const std::string data_home = saved != nullptr ? saved : "";
  setenv("XDG_DATA_HOME", "/data\x1b]2;x\x07", 1);
  const std::string help = shell::HelpText(shell::kTerminalEdition);
  EXPECT_NE(help.find("  /data\\x1b]2;x\\x07/dorvantix/CURRENCY.DAT\n"), std::string::npos) << help;
  // A variable that was unset is removed again, since unset and empty are different states for
  // later tests.
  saved != nullptr ? setenv("XDG_DATA_HOME", data_home.c_str(), 1) : unsetenv("XDG_DATA_HOME");
}

TEST(CommandLine, WholeRowsIsTakenOutBeforeTheRestIsRead) {
  const struct {
    std::vector<std::string> arguments;
    bool taken;
    std::vector<std::string> left;
  } cases[] = {
      {{}, false, {}},
      {{"--whole-rows"}, true, {}},
      {{"--whole-rows", "--help"}, true, {"--help"}},
      {{"--help", "--whole-rows"}, true, {"--help"}},
      {{"--whole-row"}, false, {"--whole-row"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = {"dorvantix"};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    // The pointers are taken only once words is complete, as a growing vector would move its
    // strings and leave them dangling.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    EXPECT_EQ(shell::TakeWholeRows(argc, argv.data()), c.taken);
    // Reads argc after the call above has lowered it: --help with --whole-rows goes from 3 to 2,
    // leaving one word after the program's name.
    EXPECT_EQ(std::vector<std::string>(argv.begin() + 1, argv.begin() + argc), c.left);
  }
}

}  // namespace
