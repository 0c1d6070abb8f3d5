// A picture as a PNG file, through libpng.
#pragma once

#include <string>

#include "window/pixels.hpp"

namespace window {

// Writes the picture as an 8-bit RGB PNG; false with the reason in error when it cannot.
bool WritePng(const std::string& path, const Picture& picture, std::string& error);

}  // namespace window
