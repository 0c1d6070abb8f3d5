// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/png_file.hpp"

#include <png.h>

#include <cstdio>
#include <memory>

namespace picture {

// Writes rows of RGB bytes to a PNG file through libpng's simplified interface. The overload for a
// Picture passes its size and bytes to the other one, which checks the buffer against the size
// before opening the file, then encodes and flushes.
bool WritePng(const std::string& path, const Picture& picture, std::string& error) {
  return WritePng(path, picture.width, picture.height, picture.rgb, error);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
              std::string& error) {
  if (width <= 0 || height <= 0 ||
      rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
    error = "no picture of that size for ";
    error.append(path);
    return false;
  }
  // Closes the file on every return below.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (file == nullptr) {
    error = "cannot write ";
    error.append(path);
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // The row stride of 0 tells libpng that the rows are packed without padding.
  if (png_image_write_to_stdio(&image, file.get(), 0, rgb.data(), 0, nullptr) == 0) {
    error = "cannot write ";
    error.append(path).append(": ").append(image.message);
    png_image_free(&image);
    return false;
  }
  // The pointer's deleter drops the result of fclose, so a failure to write the last buffered
  // bytes, as on a full disk, has to be caught here.
  if (std::fflush(file.get()) != 0) {
    error = "cannot write ";
    error.append(path);
    return false;
  }
  return true;
}

}  // namespace picture
