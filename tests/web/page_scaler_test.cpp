// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/page_scaler.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// A picture as the text screen makes them: runs of one colour with edges between, a few lone
// pixels of another, and rows that repeat the row above.
std::vector<std::uint32_t> TextLikePicture(int width, int height, unsigned seed) {
  std::minstd_rand engine(seed);
  const auto random = [&engine] { return static_cast<std::uint32_t>(engine()); };
  const std::uint32_t colours[] = {0xFF000000u, 0xFFAAAAAAu, 0xFFFFFFFFu, 0xFF5555FFu};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width;
    if (y > 0 && random() % 3 == 0) {
      std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row - width), width,
                  pixels.begin() + static_cast<std::ptrdiff_t>(row));
      continue;
    }
    std::uint32_t colour = colours[0];
    for (int x = 0; x < width; ++x) {
      if (random() % 7 == 0) colour = colours[random() % 4];
      pixels[row + x] = random() % 50 == 0 ? 0xFF123456u + random() % 1000 : colour;
    }
  }
  return pixels;
}

TEST(PageScaler, GivesTheWindowsPixels) {
  struct Size {
    int width;
    int height;
  };
  // Enlarged, as the page and the snap picture are; the same size; made smaller, as on a phone;
  // and one size after another through one scaler, each canvas from both sources in turn, as the
  // page goes from the text screen to the graphics page and back on a canvas that stays.
  const Size sources[] = {{720, 400}, {640, 400}};
  const Size targets[] = {{1067, 800},  {821, 616}, {720, 400},
                          {1098, 1098}, {366, 275}, {200, 150}};
  std::vector<std::vector<std::uint32_t>> pictures;
  unsigned seed = 1;
  for (const Size& from : sources)
    pictures.push_back(TextLikePicture(from.width, from.height, seed++));
  web::PageScaler scaler;
  for (const Size& to : targets) {
    for (int turn = 0; turn < 3; ++turn) {
      const Size& from = sources[turn % 2];
      std::vector<std::uint32_t>& picture = pictures[static_cast<std::size_t>(turn % 2)];
      const picture::PixelRows source{reinterpret_cast<std::uint8_t*>(picture.data()), from.width,
                                      from.height, static_cast<std::size_t>(from.width) * 4};
      std::vector<std::uint32_t> expected(static_cast<std::size_t>(to.width) * to.height, 7);
      std::vector<std::uint32_t> shown = expected;
      const auto rows = [&](std::vector<std::uint32_t>& pixels) {
        return picture::PixelRows{reinterpret_cast<std::uint8_t*>(pixels.data()), to.width,
                                  to.height, static_cast<std::size_t>(to.width) * 4};
      };
      // The whole, then a part that reaches past the edges: pixels outside it stay.
      const picture::Area parts[] = {{0, 0, to.width, to.height},
                                     {to.width / 3, to.height / 4, to.width, 17}};
      for (const picture::Area& part : parts) {
        picture::ScaleSharp(source, rows(expected), 4, part);
        scaler.Scale(source, rows(shown), part);
        ASSERT_EQ(shown, expected) << from.width << "x" << from.height << " to " << to.width << "x"
                                   << to.height << ", part at " << part.x << "," << part.y;
      }
    }
  }
}

}  // namespace
