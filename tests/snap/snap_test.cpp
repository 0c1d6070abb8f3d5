// SPDX-License-Identifier: GPL-2.0-or-later
// dorvantix-snap as a user runs it: a key script in, a PNG picture and UTF-8 text out.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/keys.hpp"
#include "picture/pixels.hpp"
#include "shell/run.hpp"
#include "support/fakes.hpp"

namespace {

namespace fs = std::filesystem;

struct SnapRun {
  int status = -1;
  std::string errors;
  std::string output;
};

class SnapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = fs::temp_directory_path() / "snap_test_";
    directory_ += std::to_string(::getpid());
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  // Runs dorvantix-snap on the arguments as the shell reads them, in the scratch directory.
  SnapRun Run(const std::string& arguments) {
    std::string command = "cd '";
    command.append(directory_.string()).append("' && LC_ALL=C.UTF-8 '").append(DORVANTIX_SNAP);
    command.append("' ").append(arguments).append(" >output.txt 2>errors.txt");
    SnapRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.errors = Read("errors.txt");
    run.output = Read("output.txt");
    return run;
  }

  SnapRun Snap(const std::string& script) { return Run("'" + script + "' picture.png text.txt"); }

  std::string Read(const std::string& name) const {
    std::ifstream in(directory_ / name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  // The picture file's pixels as RGB, or an empty picture when it cannot be read.
  picture::Picture ReadPicture() const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string path = (directory_ / "picture.png").string();
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {0, 0, {}};
    image.format = PNG_FORMAT_RGB;
    picture::Picture picture{static_cast<int>(image.width), static_cast<int>(image.height),
                             std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
      png_image_free(&image);
      return {0, 0, {}};
    }
    return picture;
  }

  fs::path directory_;
};

// The frame the model shows once the keys are used up: what the snapshot should hold.
console::Frame ModelFrame(std::initializer_list<std::string> keys) {
  testing_support::Console console;
  for (const std::string& key : keys) console.keys.Type(key);
  try {
    shell::Run(console.screen);
  } catch (const testing_support::ScriptExhausted&) {
  }
  return console.screen.CurrentFrame();
}

// The window's picture at its starting size on a large screen: 4:3, 800 rows.
void ExpectMonitorPicture(const picture::Picture& picture, const console::Frame& frame) {
  EXPECT_EQ(picture.width, 1067);
  ASSERT_EQ(picture.height, 800);
  EXPECT_TRUE(picture.rgb == picture::ScaledRgb(picture::Render(frame, true), 1067, 800));
}

std::string Line(const std::string& text, int row) {
  std::istringstream in(text);
  std::string line;
  for (int r = 1; r <= row; ++r) std::getline(in, line);
  return line;
}

TEST_F(SnapTest, PickerSnapshotIsTheWindowsPictureAndTheScreensText) {
  const SnapRun run = Snap("i1<Right>");
  ASSERT_EQ(run.status, 0) << run.errors;
  const console::Frame frame = ModelFrame({"i", "1", console::ExtendedKey(console::scan::kRight)});
  ASSERT_EQ(frame.at(4, 45).foreground, console::kHighlightForeground);
  const picture::Picture picture = ReadPicture();
  ExpectMonitorPicture(picture, frame);

  const std::string text = Read("text.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), console::kRows);
  EXPECT_EQ(Line(text, 1), "                          From");
  EXPECT_EQ(Line(text, 4), testing_support::Placed({{4, "Inches"}, {45, "Feet"}}));
}

TEST_F(SnapTest, GraphicsPageSnapshotShowsItsPixelsAndDepictedLetters) {
  const SnapRun run = Snap("a");
  ASSERT_EQ(run.status, 0) << run.errors;
  const console::Frame frame = ModelFrame({"a"});
  ASSERT_EQ(frame.mode, console::DisplayMode::GraphicsPage);
  const picture::Picture picture = ReadPicture();
  ExpectMonitorPicture(picture, frame);
  // Gamma, drawn in strokes, reads as its letter in the text.
  EXPECT_EQ(Line(Read("text.txt"), 3).substr(0, 6), "Γ  γ");
}

TEST_F(SnapTest, ScriptNamingNoKeyIsRefused) {
  const SnapRun run = Snap("i<Dwn>");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors, "dorvantix-snap: no key is named <Dwn> (write <lt> for the character <)\n");
  EXPECT_FALSE(fs::exists(directory_ / "picture.png"));
  // The script's own bytes are shown with their control characters escaped.
  EXPECT_EQ(Snap("<\x1b[2J\xc2\x9b>").errors,
            "dorvantix-snap: no key is named <\\x1b[2J\\xc2\\x9b> (write <lt> for the character "
            "<)\n");
}

TEST_F(SnapTest, AScriptThatEndsOnAFatalErrorEndsWithStatus1) {
  // No CURRENCY.DAT here: the currency editor ends the program, and the script ends at the
  // fatal error's display.
  const SnapRun run = Snap("h");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "dorvantix-snap: fatal error: File not found in LoadCurrencyTable\n");
  EXPECT_NE(Read("text.txt").find("Hit any key to return to system"), std::string::npos);
  // A key after the display ends the run in the same way.
  EXPECT_EQ(Snap("hx").status, 1);
}

TEST_F(SnapTest, AStrayLineInTheCurrencyFileEndsTheListAtItsRecord) {
  // An empty line before record 1: its name is empty, and the editor's list stops there.
  std::ifstream shipped(DORVANTIX_SHIPPED_CURRENCY_FILE, std::ios::binary);
  std::ofstream(directory_ / "CURRENCY.DAT", std::ios::binary) << "\r\n" << shipped.rdbuf();
  const SnapRun run = Snap("h");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "dorvantix-snap: fatal error: Illegal function call in CurrencyList\n");
}

TEST_F(SnapTest, HelpAndVersionLikeTheOtherPrograms) {
  SnapRun run = Run("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.rfind("Usage: dorvantix-snap KEYS PICTURE.png TEXT.txt\n", 0), 0U)
      << run.output;
  EXPECT_EQ(run.errors, "");
  run = Run("--version");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.rfind("dorvantix-snap ", 0), 0U) << run.output;
  EXPECT_NE(run.output.find("GPL-2.0-or-later"), std::string::npos);
  EXPECT_EQ(Run("--help extra").status, 2);
  EXPECT_FALSE(fs::exists(directory_ / "picture.png"));
}

}  // namespace
