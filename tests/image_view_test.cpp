// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics page on a terminal that shows sixel images, and on one that never answers the
// device attributes query: the real program on a pseudo-terminal, its output read back.
#include <gtest/gtest.h>
#include <sixel.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/screen.hpp"
#include "support/fakes.hpp"
#include "support/program_on_pty.hpp"
#include "support/program_run.hpp"
#include "support/waiting_program.hpp"
#include "terminal/layout.hpp"
#include "terminal/sixel_image.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The program on a pseudo-terminal of 80 columns, all it wrote kept in order.
class ProgramOnPty {
 public:
  explicit ProgramOnPty(int rows = 25, int cell_width = 8, int cell_height = 16)
      : directory_(std::filesystem::temp_directory_path() /
                   ("dorvantix-image-" + std::to_string(getpid()))),
        program_("xterm-256color", MadeDirectory(directory_), {rows, 80, cell_width, cell_height}) {
  }
  ~ProgramOnPty() { std::filesystem::remove_all(directory_); }
  ProgramOnPty(const ProgramOnPty&) = delete;
  ProgramOnPty& operator=(const ProgramOnPty&) = delete;

  // Reads until the output holds the text, or the time runs out.
  bool ReadUntil(const std::string& text,
                 std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto until = Clock::now() + limit;
    while (output_.find(text, searched_from_) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
    }
    searched_from_ = output_.find(text, searched_from_) + text.size();
    return true;
  }
  // Reads until the program waits for a key with no deadline (blocked in poll without a timeout)
  // and all it wrote is read; where that cannot be seen, until nothing more comes for a while.
  void ReadUntilQuiet() {
    for (const auto until = Clock::now() + std::chrono::seconds(10);
         testing_support::kSeesWaits && Clock::now() < until;) {
      while (ReadSome(10)) {
      }
      if (program_.WaitsForAKey()) {
        while (ReadSome(0)) {
        }
        return;
      }
    }
    while (ReadSome(300)) {
    }
  }
  void Send(const std::string& bytes) { program_.Send(bytes); }
  int Wait() { return program_.Wait(); }
  const std::string& Output() const { return output_; }
  std::size_t Mark() const { return output_.size(); }

 private:
  static const std::filesystem::path& MadeDirectory(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    return directory;
  }
  bool ReadSome(int timeout_ms) {
    const std::string bytes = program_.ReadSome(timeout_ms);
    output_ += bytes;
    return !bytes.empty();
  }

  std::filesystem::path directory_;
  testing_support::ProgramOnPty program_;
  std::string output_;
  std::size_t searched_from_ = 0;
};

// The page as the model holds it at the first wait on the graphics page.
console::Frame ModelGreekPage() {
  testing_support::ScriptedKeys keys{"a"};
  for (const console::Frame& frame : testing_support::FramesOfRun(keys)) {
    if (frame.mode == console::DisplayMode::GraphicsPage) return frame;
  }
  return {};
}

TEST(ImageView, ASixelTerminalGetsThePageInItsCellsClearOfTheBottomLine) {
  const console::Frame page = ModelGreekPage();
  ASSERT_EQ(page.mode, console::DisplayMode::GraphicsPage);
  struct Case {
    int rows, cell_width, cell_height;
    int image_rows;  // the page rows the image covers: whole sixel bands end above the last line
  };
  for (const Case c : {Case{25, 8, 16, 24}, Case{24, 8, 16, 22}, Case{25, 6, 13, 24},
                       Case{24, 6, 13, 22}, Case{30, 10, 20, 25}}) {
    SCOPED_TRACE(::testing::Message()
                 << "80 x " << c.rows << ", cells " << c.cell_width << " x " << c.cell_height);
    ProgramOnPty program(c.rows, c.cell_width, c.cell_height);
    ASSERT_TRUE(program.ReadUntil("\x1b[c")) << "no device attributes query";
    program.Send("\x1b[?62;4;22c");  // a VT220 that shows sixel images
    ASSERT_TRUE(program.ReadUntil("Your selection"));
    program.ReadUntilQuiet();
    const std::size_t before = program.Mark();
    program.Send("a");
    ASSERT_TRUE(program.ReadUntil("\x1b\\"));  // the image's string terminator
    program.ReadUntilQuiet();

    const std::string written = program.Output().substr(before);
    const std::size_t start = written.find("\x1bP");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = written.find("\x1b\\", start) + 2;
    // Drawn from the top left; afterwards the cursor goes back after the pause prompt.
    EXPECT_EQ(written.substr(start - 6, 6), "\x1b[1;1H");
    EXPECT_EQ(written.substr(end, 8), "\x1b[22;48H");
    std::string sixel = written.substr(start, end - start);
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int width = 0;
    int height = 0;
    int colours = 0;
    ASSERT_TRUE(SIXEL_SUCCEEDED(sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()),
                                                 static_cast<int>(sixel.size()), &pixels, &width,
                                                 &height, &palette, &colours, nullptr)));
    terminal::TwoColourImage rows{console::kPageWidth, c.image_rows * console::kCellPixels, {}};
    for (int y = 0; y < rows.height; ++y) {
      for (int x = 0; x < rows.width; ++x) {
        rows.pixels.push_back(static_cast<std::uint8_t>(page.PixelAt(x, y)));
      }
    }
    const terminal::TwoColourImage expected =
        terminal::ScaledByCells(rows, c.cell_width, c.cell_height);
    EXPECT_EQ(width, expected.width);
    EXPECT_GE(height, expected.height);
    EXPECT_LE((height + 5) / 6 * 6, (c.rows - 1) * c.cell_height);
    int mismatches = 0;
    for (int y = 0; y < expected.height && y < height; ++y) {
      for (int x = 0; x < width && x < expected.width; ++x) {
        // The cursor's cell is left unpainted, for the terminal's cursor.
        if (y / c.cell_height == page.cursor_row - 1 &&
            x / c.cell_width == page.cursor_column - 1) {
          continue;
        }
        const int shown = palette[3 * pixels[y * width + x]] > 127 ? 1 : 0;
        // In cells narrower than the page's, only the drawings are painted: the rest is
        // left to the terminal's own text (the shots of tests/terminals show it).
        if (c.cell_width < console::kCellPixels &&
            terminal::PageCellIsItsCharacter(page, y / c.cell_height + 1, x / c.cell_width + 1)) {
          continue;
        }
        const int wanted = expected.pixels[static_cast<std::size_t>(y) * expected.width + x];
        if (shown != wanted) {
          ++mismatches;
        }
      }
    }
    std::free(pixels);
    std::free(palette);
    EXPECT_EQ(mismatches, 0);

    for (int pause = 0; pause < 4; ++pause) {
      program.Send(" ");
      program.ReadUntilQuiet();
    }
    program.Send("j");
    ASSERT_TRUE(program.ReadUntil("Are you sure ?"));
    program.Send("y");
    EXPECT_EQ(program.Wait(), 0);
  }
}

TEST(ImageView, AnAnswerThatComesAfterThePageBringsItsImage) {
  ProgramOnPty program;
  ASSERT_TRUE(program.ReadUntil("Your selection"));
  program.ReadUntilQuiet();
  program.Send("a");
  ASSERT_TRUE(program.ReadUntil("alpha"));
  program.ReadUntilQuiet();
  const std::size_t before = program.Mark();
  program.Send("\x1b[?62;4;22c");
  ASSERT_TRUE(program.ReadUntil("\x1b\\"));
  EXPECT_NE(program.Output().find("\x1bP", before), std::string::npos);
}

// A terminal that answers the kitty graphics query gets the page in that protocol, placed as the
// sixel image is, and taken off again by the next screen; one that shows both gets sixel.
TEST(ImageView, AKittyTerminalGetsThePageInItsProtocol) {
  for (const bool sixel_too : {false, true}) {
    SCOPED_TRACE(sixel_too ? "sixel too" : "kitty only");
    ProgramOnPty program;
    ASSERT_TRUE(program.ReadUntil("a=q")) << "no kitty graphics query";
    ASSERT_TRUE(program.ReadUntil("\x1b[c"));
    program.Send(std::string("\x1b_Gi=31;OK\x1b\\") + (sixel_too ? "\x1b[?62;4c" : "\x1b[?62;c"));
    ASSERT_TRUE(program.ReadUntil("Your selection"));
    program.ReadUntilQuiet();
    const std::size_t before = program.Mark();
    program.Send("a");
    ASSERT_TRUE(program.ReadUntil("\x1b\\"));
    program.ReadUntilQuiet();
    const std::string written = program.Output().substr(before);
    const std::size_t start = written.find(sixel_too ? "\x1bP" : "\x1b_Ga=T");
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(written.find(sixel_too ? "\x1b_Ga=T" : "\x1bP"), std::string::npos);
    EXPECT_EQ(written.substr(start - 6, 6), "\x1b[1;1H");
    if (!sixel_too) {
      // Quiet, the cursor not moved by it, and back after the prompt when it is whole.
      EXPECT_NE(written.find("q=2,C=1", start), std::string::npos);
      const std::size_t end = written.rfind("m=0;");
      ASSERT_NE(end, std::string::npos);
      EXPECT_EQ(written.substr(written.find("\x1b\\", end) + 2, 8), "\x1b[22;48H");
      const std::size_t next = program.Mark();
      program.Send(" ");
      program.ReadUntilQuiet();
      EXPECT_NE(program.Output().find("\x1b_Ga=d", next), std::string::npos);
    }
  }
}

TEST(ImageView, ATerminalThatNeverAnswersGetsTheTextView) {
  ProgramOnPty program;
  ASSERT_TRUE(program.ReadUntil("Your selection"));  // not held up by the unanswered query
  program.ReadUntilQuiet();
  const std::size_t before = program.Mark();
  program.Send("a");
  ASSERT_TRUE(program.ReadUntil("alpha"));
  program.ReadUntilQuiet();
  EXPECT_EQ(program.Output().find("\x1bP", before), std::string::npos);
}

}  // namespace
