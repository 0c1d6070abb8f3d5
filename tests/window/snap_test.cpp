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
#include "shell/run.hpp"
#include "support/fakes.hpp"
#include "window/pixels.hpp"

namespace {

namespace fs = std::filesystem;

struct SnapRun {
  // Stays -1 unless the program exits normally, so death by a signal cannot pass for an exit code.
  int status = -1;
  std::string errors;
};

class SnapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The += below joins the process id to the name without a separator, giving one folder such as
    // snap_test_123.
    directory_ = fs::temp_directory_path() / "snap_test_";
    directory_ += std::to_string(::getpid());
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  // Runs the program in the test's folder, so the relative file names land there. The single
  // quotes keep the shell from taking the < and > of key names as redirections; a script must
  // therefore hold no single quote itself.
  SnapRun Snap(const std::string& script) {
    std::string command = "cd '";
    command.append(directory_.string()).append("' && '").append(DORVANTIX_SNAP).append("' '");
    command.append(script).append("' picture.png text.txt 2>errors.txt");
    SnapRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.errors = Read("errors.txt");
    return run;
  }

  // A file that was never written reads as an empty string.
  std::string Read(const std::string& name) const {
    std::ifstream in(directory_ / name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  // The picture file's pixels as RGB, or an empty picture when it cannot be read.
  window::Picture ReadPicture() const {
    // libpng's simplified reader needs the structure zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string path = (directory_ / "picture.png").string();
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {0, 0, {}};
    // The format must be chosen before the buffer is sized, as PNG_IMAGE_SIZE depends on it: at
    // three bytes a pixel, 1067 x 800 takes 2,560,800 bytes.
    image.format = PNG_FORMAT_RGB;
    window::Picture picture{static_cast<int>(image.width), static_cast<int>(image.height),
                            std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    // A row stride of 0 means rows packed without gaps, which is how the buffer was sized.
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
  // Runs the shell in this process on a scripted console. Running out of keys throws, and that is
  // the expected way out; the screen still holds the last frame.
  testing_support::Console console;
  for (const std::string& key : keys) console.keys.Type(key);
  try {
    shell::Run(console.screen);
  } catch (const testing_support::ScriptExhausted&) {
  }
  return console.screen.CurrentFrame();
}

// The window's picture at its starting size on a large screen: 4:3, 800 rows.
void ExpectMonitorPicture(const window::Picture& picture, const console::Frame& frame) {
  // 800 rows at 4:3 make 1066.67 columns, rounded to 1067.
  EXPECT_EQ(picture.width, 1067);
  ASSERT_EQ(picture.height, 800);
  EXPECT_TRUE(picture.rgb == window::ScaledRgb(window::Render(frame, true), 1067, 800));
}

// Rows count from 1, as in the frame; the newline is not part of the result.
std::string Line(const std::string& text, int row) {
  std::istringstream in(text);
  std::string line;
  for (int r = 1; r <= row; ++r) std::getline(in, line);
  return line;
}

TEST_F(SnapTest, PickerSnapshotIsTheWindowsPictureAndTheScreensText) {
  const SnapRun run = Snap("i1<Right>");
  ASSERT_EQ(run.status, 0) << run.errors;
  // The same three keys as in the script, with <Right> written as its extended key text.
  const console::Frame frame = ModelFrame({"i", "1", console::ExtendedKey(console::scan::kRight)});
  // Checks the model first: the highlight must have reached the second column, or the comparison
  // would prove little.
  ASSERT_EQ(frame.at(4, 45).foreground, console::kHighlightForeground);
  const window::Picture picture = ReadPicture();
  ExpectMonitorPicture(picture, frame);

  const std::string text = Read("text.txt");
  // Every screen row ends in a newline, blank rows included, while the wanted lines below show
  // that trailing blanks are dropped.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), console::kRows);
  EXPECT_EQ(Line(text, 1), "                          From");
  EXPECT_EQ(Line(text, 4), testing_support::Placed({{4, "Inches"}, {45, "Feet"}}));
}

// The text is UTF-8 and substr counts bytes: two Greek letters of two bytes each and two spaces
// make the six compared.
TEST_F(SnapTest, GraphicsPageSnapshotShowsItsPixelsAndDepictedLetters) {
  const SnapRun run = Snap("a");
  ASSERT_EQ(run.status, 0) << run.errors;
  const console::Frame frame = ModelFrame({"a"});
  ASSERT_EQ(frame.mode, console::DisplayMode::GraphicsPage);
  const window::Picture picture = ReadPicture();
  ExpectMonitorPicture(picture, frame);
  // Gamma, drawn in strokes, reads as its letter in the text.
  EXPECT_EQ(Line(Read("text.txt"), 3).substr(0, 6), "Γ  γ");
}

// A bad key name must stop the program before it writes a picture, with exit code 2 and a message
// that quotes the name.
TEST_F(SnapTest, ScriptNamingNoKeyIsRefused) {
  const SnapRun run = Snap("i<Dwn>");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors, "dorvantix-snap: no key is named <Dwn> (write <lt> for the character <)\n");
  EXPECT_FALSE(fs::exists(directory_ / "picture.png"));
}

}  // namespace
