// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/command_line.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "currency/currency_path.hpp"

#ifndef DORVANTIX_VERSION
#define DORVANTIX_VERSION "unknown"
#endif

namespace shell {
namespace {

// A text from outside (an argument, a path from the environment) as it may safely be shown on a
// terminal: control characters as \xNN.
std::string Printable(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      constexpr char kDigits[] = "0123456789abcdef";
      shown += "\\x";
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

// The installed copy a user's copy is made from: the first one present, or where the build put
// it when none is.
std::string InstalledCopyShown() {
  const std::vector<std::filesystem::path> copies = currency::InstalledCurrencyFiles();
  std::error_code error;
  for (const auto& copy : copies) {
    if (std::filesystem::is_regular_file(copy, error)) return Printable(copy.string());
  }
  return Printable(copies.back().string()) + " (not installed)";
}

bool Emit(std::FILE* out, const std::string& text) {
  return std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0;
}

}  // namespace

std::string HelpText(const Edition& edition) {
  std::string users = Printable(currency::UsersCurrencyFile().string());
  if (users.empty()) users = "(no home directory is known)";
  std::string text;
  text.append("Usage: ").append(edition.program).append(" [--help | --version]\n\n");
  text.append(
      "DORVANTIX, a menu-driven reference and conversion utility for the 80 x 25 PC\n"
      "text screen with code page 437,\n");
  text.append(edition.shown).append(".\n\n");
  text.append(
      "Keys:\n"
      "  main menu        a to j open an entry; j and then y end the program\n"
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
  text.append(
      "\n\n"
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
  text.append(
      "Copyright (C) 2026 the DORVANTIX developers\n"
      "License GPL-2.0-only: GNU GPL version 2\n"
      "<https://www.gnu.org/licenses/old-licenses/gpl-2.0.html>.\n"
      "The program as built is GPL version 2 only, as the console fonts built into it\n"
      "are; the sources of DORVANTIX are GPL-2.0-or-later.\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n");
  return text;
}

std::optional<int> ReadCommandLine(int argc, const char* const* argv, const Edition& edition,
                                   std::FILE* out, std::FILE* err) {
  if (argc <= 1) return std::nullopt;
  const std::string_view first = argv[1];
  if (argc == 2 && (first == "--help" || first == "--version")) {
    if (Emit(out, first == "--help" ? HelpText(edition) : VersionText(edition))) return 0;
    const int error = errno;
    std::fprintf(err, "%.*s: cannot write to the standard output: %s\n",
                 static_cast<int>(edition.program.size()), edition.program.data(),
                 std::strerror(error));
    return 1;
  }
  const std::string_view unexpected = first == "--help" || first == "--version" ? argv[2] : argv[1];
  const std::string line = std::string(edition.program) + ": unexpected argument '" +
                           Printable(unexpected) + "'; see '" + std::string(edition.program) +
                           " --help'\n";
  Emit(err, line);
  return 2;
}

}  // namespace shell
