// SPDX-License-Identifier: GPL-2.0-or-later
// The program in a Latin-1 locale, made for the test with localedef: every character of code
// page 437 that Latin-1 holds goes out as its Latin-1 byte (é, ½, ß, µ ...), the rest as the
// ASCII stand-ins, and no byte is one a terminal could take for an 8-bit control.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "console/cp437.hpp"
#include "console/screen.hpp"
#include "support/fakes.hpp"
#include "support/program_on_pty.hpp"
#include "support/program_run.hpp"
#include "support/waiting_program.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The Latin-1 characters the model's frame shows after the keys.
std::set<char32_t> Latin1Shown(const std::string& keys) {
  testing_support::ScriptedKeys script;
  script.Keys(keys);
  const std::vector<console::Frame> run = testing_support::FramesOfRun(script);
  std::set<char32_t> shown;
  if (run.empty()) return shown;
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      const char32_t glyph = console::GlyphOf(run.back().at(row, column).code);
      if (glyph >= 0xA0 && glyph <= 0xFF) shown.insert(glyph);
    }
  }
  return shown;
}

TEST(Latin1Locale, TheCharactersLatin1HoldsGoOutAsItsBytes) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("dorvantix-latin1-" + std::to_string(getpid()));
  const std::filesystem::path locales = directory / "locales";
  std::filesystem::create_directories(locales);
  const std::string make = "localedef -i en_US -f ISO-8859-1 " +
                           (locales / "en_US.ISO-8859-1").string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0)
      << "localedef cannot make the locale (is locales installed?)";
  // The Greek page's letters, and the first page of the listing of the codes from 128 up.
  for (const std::string keys : {"a", "f"}) {
    SCOPED_TRACE("after " + keys);
    const std::set<char32_t> expected = Latin1Shown(keys);
    ASSERT_FALSE(expected.empty());
    testing_support::ProgramOnPty program(
        "xterm", directory, {}, {"LC_ALL=en_US.ISO-8859-1", "LOCPATH=" + locales.string()});
    ASSERT_TRUE(program.Started());
    std::string output;
    const auto read_until_waiting = [&] {
      for (const auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
        output += program.ReadSome(20);
        if (testing_support::kSeesWaits && program.WaitsForAKey()) break;
      }
      for (std::string more; !(more = program.ReadSome(50)).empty();) output += more;
    };
    read_until_waiting();
    program.Send(keys);
    read_until_waiting();
    std::set<char32_t> sent;
    for (const char byte : output) {
      const auto value = static_cast<unsigned char>(byte);
      EXPECT_FALSE(value >= 0x80 && value < 0xA0) << "an 8-bit control code " << int{value};
      if (value >= 0xA0) sent.insert(value);
    }
    EXPECT_EQ(sent, expected);
  }
  std::filesystem::remove_all(directory);
}

}  // namespace
