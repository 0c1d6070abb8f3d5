// SPDX-License-Identifier: GPL-2.0-or-later
// The window edition's icon: the main menu's title box, DORVANTIX framed in double lines (three
// rows inside instead of two, the name in the middle one, so that the box nearly fills a square),
// drawn by the window's own renderer on the PC's black and scaled to the desktop's icon sizes.
//
// Usage: make_icon FOLDER SIZE...  writes FOLDER/SIZExSIZE/apps/dorvantix.png for each size.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "boxes/boxes.hpp"
#include "console/screen.hpp"
#include "window/pixels.hpp"

namespace {

struct NoKeys : console::KeySource {
  console::KeyText Poll() override { return {}; }
  console::KeyText Wait() override { return {}; }
  void DiscardTypeAhead() override {}
  console::Millis Now() override { return {}; }
  console::KeyText WaitUntil(console::Millis) override { return {}; }
  void RestUntil(console::Millis) override {}
};

struct NoSound : console::Sound {
  void Beep() override {}
  void Tone(double, double) override {}
};

// The box is 11 cells by 5, 99 x 80 pixels in the VGA's 9-dot cells, set on a black square of 108.
constexpr int kBoxColumns = 11;
constexpr int kBoxRows = 5;
constexpr int kSide = 108;

struct Image {
  int side = 0;
  std::vector<std::uint8_t> rgb;  // row by row, three bytes a pixel
};

Image DrawnBox() {
  NoKeys keys;
  NoSound sound;
  console::Screen screen(keys, sound);
  screen.SelectTextScreen();
  screen.ClearScreen();
  shell::FramedBox(screen, 1, 1, kBoxRows - 2, kBoxColumns - 2);
  screen.SetCursor(3, 2);
  screen.PrintText("DORVANTIX");
  const window::Picture picture = window::Render(screen.CurrentFrame(), false);

  Image image{kSide, std::vector<std::uint8_t>(kSide * kSide * 3)};
  const int width = kBoxColumns * window::kCellWidth;
  const int height = kBoxRows * window::kTextCellHeight;
  const int left = (kSide - width) / 2;
  const int top = (kSide - height) / 2;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const window::Rgb colour = picture.At(x, y);
      const std::size_t at = (static_cast<std::size_t>(top + y) * kSide + (left + x)) * 3;
      image.rgb[at] = colour.red;
      image.rgb[at + 1] = colour.green;
      image.rgb[at + 2] = colour.blue;
    }
  }
  return image;
}

// Pixel values as numbers, row by row, three a pixel.
struct Plane {
  int width = 0;
  int height = 0;
  std::vector<double> values;
  double& At(int x, int y, int channel) {
    return values[(static_cast<std::size_t>(y) * width + x) * 3 + channel];
  }
};

// Area-weighted scaling across: each new pixel averages the old ones it covers, in proportion to
// how much of each it covers, so that a whole multiple stays exact.
Plane ScaledAcross(Plane& from, int width) {
  Plane to{width, from.height,
           std::vector<double>(static_cast<std::size_t>(width) * from.height * 3)};
  for (int y = 0; y < from.height; ++y) {
    for (int x = 0; x < width; ++x) {
      // In units of 1 / width of an old pixel, so that every bound is whole.
      const long begin = static_cast<long>(x) * from.width;
      const long end = begin + from.width;
      for (int channel = 0; channel < 3; ++channel) {
        double sum = 0;
        for (long source = begin / width; source * width < end; ++source) {
          const long covered =
              std::min(end, (source + 1) * width) - std::max(begin, source * width);
          sum += from.At(static_cast<int>(source), y, channel) * static_cast<double>(covered);
        }
        to.At(x, y, channel) = sum / from.width;
      }
    }
  }
  return to;
}

Plane Transposed(Plane& from) {
  Plane to{from.height, from.width, std::vector<double>(from.values.size())};
  for (int y = 0; y < from.height; ++y) {
    for (int x = 0; x < from.width; ++x) {
      for (int channel = 0; channel < 3; ++channel) to.At(y, x, channel) = from.At(x, y, channel);
    }
  }
  return to;
}

Image Scaled(const Image& image, int side) {
  Plane plane{image.side, image.side, std::vector<double>(image.rgb.begin(), image.rgb.end())};
  plane = ScaledAcross(plane, side);
  plane = Transposed(plane);
  plane = ScaledAcross(plane, side);
  plane = Transposed(plane);
  Image scaled{side, std::vector<std::uint8_t>(plane.values.size())};
  for (std::size_t i = 0; i < plane.values.size(); ++i) {
    scaled.rgb[i] = static_cast<std::uint8_t>(std::min(255.0, plane.values[i] + 0.5));
  }
  return scaled;
}

bool WriteImage(const std::filesystem::path& file, const Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.side);
  png.height = static_cast<png_uint_32>(image.side);
  png.format = PNG_FORMAT_RGB;
  const bool written =
      png_image_write_to_file(&png, file.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_icon FOLDER SIZE...\n";
    return 2;
  }
  const Image box = DrawnBox();
  for (int i = 2; i < argc; ++i) {
    const int side = std::atoi(argv[i]);
    if (side < 16 || side > 1024) {
      std::cerr << "make_icon: not an icon size: " << argv[i] << "\n";
      return 2;
    }
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / size / "apps";
    std::filesystem::create_directories(folder);
    if (!WriteImage(folder / "dorvantix.png", Scaled(box, side))) {
      std::cerr << "make_icon: cannot write " << (folder / "dorvantix.png").string() << "\n";
      return 1;
    }
  }
  return 0;
}
