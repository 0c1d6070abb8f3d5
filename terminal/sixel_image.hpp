// The graphics page as a sixel image, for terminals that show pixel images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace terminal {

// A picture of colour numbers 0 (black) and 1 (white), row by row from the top left.
struct TwoColourImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height entries
};

// The image scaled to out_width x out_height (each output pixel takes the nearest source pixel)
// as one sixel sequence (DCS ... ST) in black and white. Empty when it cannot be encoded.
std::string SixelOf(const TwoColourImage& image, int out_width, int out_height);

// Whether a device attributes answer says the terminal shows sixel images (attribute 4).
bool AttributesShowSixel(const std::vector<int>& attributes);

}  // namespace terminal
