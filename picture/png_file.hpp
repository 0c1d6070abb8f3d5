// SPDX-License-Identifier: GPL-2.0-or-later
// A picture as a PNG file, through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/pixels.hpp"

namespace picture {

// Writes the picture as an 8-bit RGB PNG; false with the reason in error when it cannot.
bool WritePng(const std::string& path, const Picture& picture, std::string& error);

// The same for pixels of any size: three bytes a pixel (red, green, blue), row by row from the top.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
              std::string& error);

}  // namespace picture
