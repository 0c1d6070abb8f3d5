// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/file_check.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

// Reads in binary mode so that CR LF pairs reach the checks unchanged. A file that cannot be
// opened gives an empty string, not an error.
std::string Shipped() {
  std::ifstream file(DORVANTIX_SHIPPED_FILE, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Works on its own copy, so the caller's text keeps its CR bytes.
std::string LineFeedsOnly(std::string bytes) {
  std::erase(bytes, '\r');
  return bytes;
}

TEST(FileCheck, KeepsWhatTheProgramLoadsAndRefusesTheRest) {
  const std::string shipped = Shipped();
  // Stops here if the file was not read: the cases below subtract from its size and search it for
  // line ends.
  ASSERT_GT(shipped.size(), 1000u);
  // The length is given because the literal holds NUL bytes, at which a plain C string would end.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  // For 161 records, the backward search starts at size - 3, just before the final CR LF, and so
  // finds the line end of the record before the last.
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::string> refusal;
  } cases[] = {
      {"the shipped file", shipped, std::nullopt},
      // What follows the end-of-file mark is never read.
      {"the shipped file and its end mark", shipped + "\x1a" + "anything", std::nullopt},
      {"a file at the bound", shipped + std::string((1u << 20) - shipped.size(), ' '),
       std::nullopt},
      {"a file past the bound", shipped + std::string((1u << 20) + 1 - shipped.size(), ' '),
       "it is larger than 1 MiB"},
      {"an empty file", "", "it holds fewer than 162 currencies (Input past end of file)"},
      {"161 records", shipped.substr(0, shipped.rfind("\r\n", shipped.size() - 3) + 2),
       "it holds fewer than 162 currencies (Input past end of file)"},
      {"a picture", png, "it is not a text file"},
      {"lines ended by LF alone", LineFeedsOnly(shipped),
       "it holds fewer than 162 currencies (Input past end of file): its lines end in LF alone, "
       "where the program reads CR LF"},
      {"a NUL in a name", std::string("Dollar\0", 7) + shipped, "it is not a text file"},
      {"an empty line first", "\r\n" + shipped, "record 1 has no underscore in its name"},
      {"a name without an underscore at record 19",
       [&] {
         std::string bytes = shipped;
         std::size_t at = 0;
         // Each pass steps over one CR LF, so 18 passes leave the position at the first byte of
         // record 19.
         for (int line = 1; line < 19; ++line) at = bytes.find("\r\n", at) + 2;
         // Only the name, up to the first comma, is exchanged; the record's other fields stay
         // valid.
         return bytes.replace(at, bytes.find(',', at) - at, "Dollar");
       }(),
       "record 19 has no underscore in its name"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(web::RefusalOf(c.bytes), c.refusal) << c.what;
  }
}

}  // namespace
