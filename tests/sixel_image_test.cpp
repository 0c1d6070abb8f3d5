// The page's sixel image, decoded again and compared with the pixels it was made from.
#include <gtest/gtest.h>

#include <sixel.h>

#include <cstdlib>
#include <vector>

#include "terminal/sixel_image.hpp"

namespace {

using terminal::TwoColourImage;

// The decoded pixels as colour numbers 0 (black) and 1 (white), whatever palette order the
// encoder chose.
std::vector<std::uint8_t> Decoded(std::string sixel, int& width, int& height) {
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int colours = 0;
  const SIXELSTATUS status = sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()),
                                              static_cast<int>(sixel.size()), &pixels, &width,
                                              &height, &palette, &colours, nullptr);
  std::vector<std::uint8_t> result;
  if (SIXEL_SUCCEEDED(status)) {
    for (int i = 0; i < width * height; ++i) {
      const unsigned char* rgb = palette + 3 * pixels[i];
      result.push_back(rgb[0] > 127 ? 1 : 0);
    }
  }
  std::free(pixels);
  std::free(palette);
  return result;
}

TEST(SixelImage, DecodesBackToTheScaledPixels) {
  // A 640 x 200 page with a frame round its edge and a diagonal.
  TwoColourImage page{640, 200, std::vector<std::uint8_t>(640 * 200, 0)};
  for (int x = 0; x < 640; ++x) page.pixels[x] = page.pixels[199 * 640 + x] = 1;
  for (int y = 0; y < 200; ++y) {
    page.pixels[y * 640] = page.pixels[y * 640 + 639] = 1;
    page.pixels[y * 640 + y * 3] = 1;
  }
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{640, 200}, Size{640, 400}, Size{800, 450}}) {
    SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
    const std::string sixel = terminal::SixelOf(page, size.width, size.height);
    ASSERT_FALSE(sixel.empty());
    EXPECT_EQ(sixel.substr(0, 2), "\x1bP");
    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> decoded = Decoded(sixel, width, height);
    ASSERT_EQ(width, size.width);
    ASSERT_GE(height, size.height);  // sixel rows come in bands of six
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        const int source = (y * 200 / size.height) * 640 + x * 640 / size.width;
        ASSERT_EQ(decoded[static_cast<std::size_t>(y) * width + x], page.pixels[source])
            << "at " << x << ", " << y;
      }
    }
  }
}

TEST(SixelImage, AttributeFourMeansSixel) {
  EXPECT_TRUE(terminal::AttributesShowSixel({62, 4, 22}));
  EXPECT_FALSE(terminal::AttributesShowSixel({62, 22}));
  EXPECT_FALSE(terminal::AttributesShowSixel({}));
}

TEST(SixelImage, NothingForAnEmptyOrMismatchedImage) {
  EXPECT_EQ(terminal::SixelOf(TwoColourImage{}, 10, 10), "");
  EXPECT_EQ(terminal::SixelOf(TwoColourImage{2, 2, {1, 0, 1}}, 10, 10), "");
}

}  // namespace
