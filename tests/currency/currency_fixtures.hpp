// SPDX-License-Identifier: GPL-2.0-or-later
// Small currency files and a scratch directory for the currency tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/fatal.hpp"
#include "currency_file/currency_table.hpp"
#include "support/fakes.hpp"

namespace currency_testing {

// Record n as a line: Cur<n>_Land<n>,<n>.25 and the line end.
inline std::string Line(int n, std::string_view end = "\r\n") {
  std::string line = "Cur";
  line += std::to_string(n);
  line += "_Land";
  line += std::to_string(n);
  line += ',';
  line += std::to_string(n);
  line += ".25";
  line += end;
  return line;
}

// Records first to last, one line each.
inline std::string Lines(int first, int last, std::string_view end = "\r\n") {
  std::string bytes;
  for (int n = first; n <= last; ++n) bytes += Line(n, end);
  return bytes;
}

inline currency_file::CurrencyTable NumberedTable() {
  return currency_file::ReadCurrencyTable(Lines(1, currency_file::kCurrencyCount));
}

using testing_support::FatalMessageOf;

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh directory, removed with everything in it afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "currency-test.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch directory";
    path_ = pattern;
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory() {
    std::error_code error;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path File() const { return path_ / currency_file::kCurrencyFileName; }
  // The names in the directory, to see that a save leaves no temporary file behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace currency_testing

namespace currency_testing {

// The screens read CURRENCY.DAT from the current directory: this makes it a scratch one.
class InScratchDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }
  ScratchDirectory dir;

 private:
  std::filesystem::path previous_;
};

}  // namespace currency_testing
