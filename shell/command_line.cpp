// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/command_line.hpp"

#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "console/licence.hpp"
#include "currency_file/currency_path.hpp"
#include "shell/main_menu.hpp"

#ifndef DORVANTIX_VERSION
// VersionText joins this to neighbouring string literals, so a build that sets it must give a
// quoted literal, not a bare word or a variable.
#define DORVANTIX_VERSION "unknown"
#endif

namespace shell {
namespace {

// The installed copy a user's copy is made from: the first one present, or where the build put
// it when none is.
std::string InstalledCopyShown() {
  const std::vector<std::filesystem::path> copies = currency_file::InstalledCurrencyFiles();
  std::error_code error;
  for (const auto& copy : copies) {
    // The error_code overload returns false instead of throwing, so a path that cannot be examined
    // counts as not present and the search goes on.
    if (std::filesystem::is_regular_file(copy, error)) return Printable(copy.string());
  }
  // back() needs at least one path in the list. With none of them present, the last path is the
  // one shown.
  return Printable(copies.back().string()) + " (not installed)";
}

void AppendEscaped(std::string& shown, unsigned char byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  // Two digits always follow, leading zero included: 0x1b gives 1 and 11, shown as \x1b, and 0x07
  // gives \x07.
  shown += "\\x";
  shown += kDigits[byte >> 4];
  shown += kDigits[byte & 15];
}

// The length of the well-formed UTF-8 sequence at the start of the text, 0 when there is none.
std::size_t SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  // The text must not be empty here; Printable passes the rest of its text from a position still
  // inside it.
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  // 0xc0 and 0xc1 could only begin overlong forms of ASCII, and 0x80 to 0xbf only continue a
  // sequence, so they all end in the last branch with 0.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    // The second byte's range is narrowed here: after 0xe0 a byte below 0xa0 would be an overlong
    // form, and after 0xed one above 0x9f a surrogate, U+D800 to U+DFFF.
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    // Likewise, 0xf0 with a second byte below 0x90 is overlong, and 0xf4 with one above 0x8f lies
    // past U+10FFFF.
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is not well formed; this test also keeps the loop
  // below inside the text.
  if (text.size() < length) return 0;
  for (std::size_t at = 1; at < length; ++at) {
    const unsigned char next = byte(at);
    if (next < (at == 1 ? low : 0x80) || next > (at == 1 ? high : 0xbf)) return 0;
  }
  return length;
}

// fputs may only fill the buffer, so the flush is what brings a full disk or a closed pipe to
// light. The && stops at the first failure, leaving errno for PrintAndEnd to read.
bool Emit(std::FILE* out, const std::string& text) {
  return std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0;
}

}  // namespace

bool LocaleIsUtf8() {
  // The empty name takes the locale from the environment. A locale object of its own leaves the
  // program's global locale unchanged, so setlocale need not have been called.
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return false;
  // The comparison comes before freelocale because the returned string may belong to the locale
  // object.
  const bool utf8 = std::strcmp(::nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
  ::freelocale(locale);
  return utf8;
}

std::string Printable(std::string_view text, bool utf8) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    // char may be signed; without the cast, bytes from 0x80 up could turn negative and pass the
    // test for controls.
    const auto byte = static_cast<unsigned char>(text[at]);
    // A byte that begins no sequence is escaped as a control is, in a branch of its own: its test
    // needs the sequence length that the branches after it use.
    // NOLINTNEXTLINE(bugprone-branch-clone)
    if (byte < 0x20 || byte == 0x7f) {
      AppendEscaped(shown, byte);
      ++at;
    } else if (byte < 0x80) {
      shown += text[at++];
    } else if (!utf8) {
      // In an 8-bit character set 0x80 to 0x9f are the C1 controls (0x9b begins a sequence).
      if (byte <= 0x9f) {
        AppendEscaped(shown, byte);
      } else {
        shown += text[at];
      }
      ++at;
    } else if (const std::size_t length = SequenceLength(text.substr(at)); length == 0) {
      // Only this one byte is given up, and reading resumes at the next: the bytes E2 41 come out
      // as \xe2 followed by A.
      AppendEscaped(shown, byte);
      ++at;
    } else if (byte == 0xc2 && static_cast<unsigned char>(text[at + 1]) <= 0x9f) {
      // U+0080 to U+009F: the C1 controls in UTF-8.
      AppendEscaped(shown, byte);
      // A length above 0 after 0xc2 means the second byte exists. Both bytes are escaped, so C2 9B
      // becomes \xc2\x9b.
      AppendEscaped(shown, static_cast<unsigned char>(text[at + 1]));
      at += 2;
    } else {
      shown.append(text.substr(at, length));
      at += length;
    }
  }
  return shown;
}

std::string Printable(std::string_view text) {
  // The locale is asked once, on the first call; a later change of the environment has no effect.
  static const bool utf8 = LocaleIsUtf8();
  return Printable(text, utf8);
}

int PrintAndEnd(std::string_view program, const std::string& text, std::FILE* out, std::FILE* err) {
  if (Emit(out, text)) return 0;
  // Copied at once, before another library call can overwrite it.
  const int error = errno;
  // (void): with stderr failing too the message has nowhere to go; the exit status still tells.
  (void)std::fprintf(err, "%.*s: cannot write to the standard output: %s\n",
                     static_cast<int>(program.size()), program.data(), std::strerror(error));
  return 1;
}

std::string HelpText(const Edition& edition) {
  std::string users = Printable(currency_file::UsersCurrencyFile().string());
  if (users.empty()) users = "(no home directory is known)";
  std::string text;
  // The usage field brings its own trailing space, so "[--whole-rows] " joins the options that
  // follow and an empty field leaves no gap.
  text.append("Usage: ").append(edition.program).append(" ").append(edition.usage);
  text.append("[--help | --version]\n\n");
  text.append(
      "DORVANTIX, a menu-driven reference and conversion utility for the 80 x 25 PC\n"
      "text screen with code page 437,\n");
  text.append(edition.shown).append(".\n\n");
  text.append("Keys:\n");
  const char last = kLastMenuLetter;
  text.append("  main menu        a to ")
      .append(1, last)
      .append(" open an entry; ")
      .append(1, last);
  text.append(
      " and then y end the program\n"
      "  pauses           any key; Esc leaves the code listings and base values early\n"
      "  conversions      1 to 8 a category or temperatures, 9 currencies, 0 back\n"
      "  unit lists       the cursor keys move the highlight, Enter picks\n"
      "  currency lists   a record number and Enter; Enter alone pages on; -1 leaves\n"
      "  currency editor  the new value and Enter, then y saves it\n"
      "  number prompts   digits, . + - and E or D (1.5E+3), &H hexadecimal, &O octal;\n"
      "                   Backspace erases a character, Escape the line, Enter ends it\n");
  text.append(edition.keys);
  text.append(
      "\n"
      "The currency values are kept in CURRENCY.DAT, read and written in the current\n"
      "directory when it holds one. Otherwise the user's own copy is used:\n  ");
  text.append(users);
  text.append(
      "\n"
      "($XDG_DATA_HOME/dorvantix, ~/.local/share/dorvantix by default), made the first\n"
      "time it is needed from the installed copy\n  ");
  text.append(InstalledCopyShown());
  text.append("\n\n");
  text.append(edition.options);
  text.append(
      "  --help     show this help and end\n"
      "  --version  show the version and the licence and end\n"
      "\n"
      "The manual page ");
  text.append(edition.program).append("(1) tells more.\n");
  return text;
}

std::string VersionText(const Edition& edition) {
  std::string text(edition.program);
  text.append(" " DORVANTIX_VERSION "\n");
  text.append(console::kLicenceText);
  return text;
}

bool TakeWholeRows(int& argc, char** argv) {
  bool taken = false;
  // The arguments are closed up in place from index 1, keeping the program's name. kept never
  // passes at, so no argument is overwritten before it is read: p --whole-rows --help becomes p
  // --help, with argc 2.
  int kept = 1;
  for (int at = 1; at < argc; ++at) {
    if (std::string_view(argv[at]) == "--whole-rows") {
      taken = true;
    } else {
      argv[kept++] = argv[at];
    }
  }
  argc = kept;
  // Restores the null pointer that ends an argument list, now at its shorter end.
  argv[argc] = nullptr;
  return taken;
}

std::optional<int> ReadCommandLine(int argc, const char* const* argv, const Edition& edition,
                                   std::FILE* out, std::FILE* err) {
  if (argc <= 1) return std::nullopt;
  const std::string_view first = argv[1];
  if (argc == 2 && (first == "--help" || first == "--version")) {
    return PrintAndEnd(edition.program,
                       first == "--help" ? HelpText(edition) : VersionText(edition), out, err);
  }
  // argv[2] exists here, since either option on its own has already returned above. For "--help
  // extra" the message therefore names extra, not --help.
  const std::string_view unexpected = first == "--help" || first == "--version" ? argv[2] : argv[1];
  const std::string line = std::string(edition.program) + ": unexpected argument '" +
                           Printable(unexpected) + "'; see '" + std::string(edition.program) +
                           " --help'\n";
  // The result is ignored: the status is 2 whether or not the line could be written.
  Emit(err, line);
  return 2;
}

}  // namespace shell
