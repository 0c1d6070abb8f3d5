// SPDX-License-Identifier: GPL-2.0-or-later
// The command line, as Unix programs take it: --help and --version print to stdout, anything else
// is refused in one line on stderr. The program itself reads nothing from it.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// What sets one edition's help apart from the other's.
struct Edition {
  std::string_view program;    // its command: "dorvantix"
  std::string_view shown;      // where it runs, ending the help's first sentence
  std::string_view keys;       // key lines of its own, after the common ones (each ends in "\n")
  std::string_view usage{};    // its options in the usage line: "[--whole-rows] "
  std::string_view options{};  // their lines, before --help's (each ends in "\n")
};

inline constexpr Edition kTerminalEdition{
    "dorvantix", "in the terminal it is started in",
    "  anywhere         Ctrl-C ends at once; Ctrl-Z suspends\n", "[--whole-rows] ",
    "  --whole-rows  write every changed row whole and keep the cursor on the\n"
    "                highlighted item, for a screen reader\n"};

// Takes the terminal edition's own options out of the command line, leaving the rest for
// ReadCommandLine: true when --whole-rows was among them.
bool TakeWholeRows(int& argc, char** argv);

// The text of --help: usage, the keys in short and where CURRENCY.DAT is looked for.
std::string HelpText(const Edition& edition);
// The text of --version: the version and the licence.
std::string VersionText(const Edition& edition);

// A text from outside (an argument, a path from the environment) as it may safely be shown on a
// terminal: the control characters, C0 and C1, as \xNN, and so every byte that is not part of a
// character. utf8: whether the terminal reads UTF-8, where C1 controls are two bytes (C2 80 to
// C2 9F) and a byte that begins no well-formed sequence is no character; otherwise each byte is
// one character of an 8-bit set, 0x80 to 0x9f the C1 controls. The second form asks the locale.
std::string Printable(std::string_view text, bool utf8);
std::string Printable(std::string_view text);

// Prints the text of --help or --version: 0, or 1 with one line on err when out cannot take it.
int PrintAndEnd(std::string_view program, const std::string& text, std::FILE* out = stdout,
                std::FILE* err = stderr);

// Reads the arguments after the program's name. Returns the exit status when the program is not
// to run: 0 after --help or --version, 2 after any other argument.
std::optional<int> ReadCommandLine(int argc, const char* const* argv, const Edition& edition,
                                   std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace shell
