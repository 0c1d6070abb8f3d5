#include "terminal/sixel_image.hpp"

#include <sixel.h>

#include <algorithm>

namespace terminal {
namespace {

int AppendTo(char* data, int size, void* text) {
  static_cast<std::string*>(text)->append(data, static_cast<std::size_t>(size));
  return size;
}

}  // namespace

std::string SixelOf(const TwoColourImage& image, int out_width, int out_height) {
  if (image.width <= 0 || image.height <= 0 || out_width <= 0 || out_height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    return {};
  }
  std::vector<unsigned char> scaled(static_cast<std::size_t>(out_width) * out_height);
  for (int y = 0; y < out_height; ++y) {
    const int source_y = static_cast<int>(static_cast<long>(y) * image.height / out_height);
    for (int x = 0; x < out_width; ++x) {
      const int source_x = static_cast<int>(static_cast<long>(x) * image.width / out_width);
      scaled[static_cast<std::size_t>(y) * out_width + x] =
          image.pixels[static_cast<std::size_t>(source_y) * image.width + source_x] != 0 ? 1 : 0;
    }
  }
  std::string text;
  sixel_dither_t* dither = nullptr;
  sixel_output_t* output = nullptr;
  unsigned char palette[] = {0, 0, 0, 255, 255, 255};
  bool ok = SIXEL_SUCCEEDED(sixel_dither_new(&dither, 2, nullptr)) &&
            SIXEL_SUCCEEDED(sixel_output_new(&output, AppendTo, &text, nullptr));
  if (ok) {
    sixel_dither_set_palette(dither, palette);
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    ok = SIXEL_SUCCEEDED(sixel_encode(scaled.data(), out_width, out_height, 1, dither, output));
  }
  if (output != nullptr) sixel_output_unref(output);
  if (dither != nullptr) sixel_dither_unref(dither);
  return ok ? text : std::string();
}

bool AttributesShowSixel(const std::vector<int>& attributes) {
  return std::find(attributes.begin(), attributes.end(), 4) != attributes.end();
}

}  // namespace terminal
