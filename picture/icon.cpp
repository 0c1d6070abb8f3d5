// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/icon.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <tuple>

#include "boxes/boxes.hpp"
#include "console/screen.hpp"
#include "picture/pixels.hpp"

namespace picture {
namespace {

// Draws the program's icon with the text screen's renderer, resizes it and writes it out as SVG
// text. DrawnIcon prints a framed box on a scratch console screen, renders that box's cells into a
// Picture and copies the dots into the middle of a transparent square. ScaledIcon turns an Icon
// into a Plane of premultiplied numbers, averages along one axis, transposes, averages again and
// transposes back. IconSvg merges equal neighbouring dots into runs. The scratch screen needs a
// key source and a sound, and the two given to it do nothing.
struct NoKeys : console::KeySource {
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

// The box is 11 cells by 5: 99 x 80 dots in the VGA's 9-dot cells.
constexpr int kBoxColumns = 11;
constexpr int kBoxRows = 5;
constexpr int kChannels = 4;

// Pixel values as numbers, row by row, four a pixel, the colours premultiplied by the alpha so
// that a transparent pixel adds no colour to its neighbours when they are averaged.
struct Plane {
  int width = 0;
  int height = 0;
  std::vector<double> values;
  // Nothing checks the bounds, so callers keep x below width and y below height.
  double& At(int x, int y, int channel) {
    return values[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)) *
                      kChannels +
                  static_cast<std::size_t>(channel)];
  }
};

// Changes the width alone: each new pixel is the mean of the stretch of old pixels under it. The
// new width must be above zero, since it divides below.
Plane ScaledAcross(Plane& from, int width) {
  Plane to{width, from.height,
           std::vector<double>(static_cast<std::size_t>(width) *
                               static_cast<std::size_t>(from.height) * kChannels)};
  for (int y = 0; y < from.height; ++y) {
    for (int x = 0; x < width; ++x) {
      // In units of 1 / width of an old pixel, so that every bound is whole.
      const long begin = static_cast<long>(x) * from.width;
      // Taking 3 pixels to 2, new pixel 0 spans 0 to 3 while the old ones span 0 to 2 and 2 to 4,
      // so it takes 2 parts of the first and 1 of the second.
      const long end = begin + from.width;
      for (int channel = 0; channel < kChannels; ++channel) {
        double sum = 0;
        for (long source = begin / width; source * width < end; ++source) {
          const long covered =
              std::min(end, (source + 1) * width) - std::max(begin, source * width);
          sum += from.At(static_cast<int>(source), y, channel) * static_cast<double>(covered);
        }
        // The covered lengths add up to from.width, so this division makes the sum a mean.
        to.At(x, y, channel) = sum / from.width;
      }
    }
  }
  return to;
}

// Swaps rows with columns, so that ScaledAcross can also do the vertical scaling; a second call
// restores the orientation.
Plane Transposed(Plane& from) {
  Plane to{from.height, from.width, std::vector<double>(from.values.size())};
  for (int y = 0; y < from.height; ++y) {
    for (int x = 0; x < from.width; ++x) {
      for (int channel = 0; channel < kChannels; ++channel) {
        to.At(y, x, channel) = from.At(x, y, channel);
      }
    }
  }
  return to;
}

// Rounds to the nearest whole, as the cast drops the fraction: 12.4 gives 12 and 12.6 gives 13.
// The clamp comes first because a cast from beyond the byte's range is undefined.
std::uint8_t Byte(double value) {
  return static_cast<std::uint8_t>(std::clamp(value + 0.5, 0.0, 255.0));
}

}  // namespace

Icon DrawnIcon() {
  NoKeys keys;
  NoSound sound;
  console::Screen screen(keys, sound);
  screen.SelectTextScreen();
  screen.ClearScreen();
  // Less the frame, the inside is 3 rows by 9 columns, so the nine letters printed from column 2
  // of row 3 fill the middle row.
  boxes::FramedBox(screen, 1, 1, kBoxRows - 2, kBoxColumns - 2);
  screen.SetCursor(3, 2);
  screen.PrintText("DORVANTIX");
  // Only the box's cells: the window draws its icon at every start.
  Picture picture;
  // RenderTextCell does not resize, but a default Picture already has the text screen's size.
  for (int row = 1; row <= kBoxRows; ++row) {
    for (int column = 1; column <= kBoxColumns; ++column) {
      RenderTextCell(screen.CurrentFrame(), row, column, false, picture);
    }
  }

  Icon icon{kIconSide,
            std::vector<std::uint8_t>(static_cast<std::size_t>(kIconSide) * kIconSide * kChannels)};
  const int width = kBoxColumns * kCellWidth;
  const int height = kBoxRows * kTextCellHeight;
  // The 9 spare columns split into 4 on the left and 5 on the right, the 28 spare rows into 14
  // above and 14 below.
  const int left = (kIconSide - width) / 2;
  const int top = (kIconSide - height) / 2;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb colour = picture.At(x, y);
      const auto at =
          (static_cast<std::size_t>(top + y) * kIconSide + static_cast<std::size_t>(left + x)) *
          kChannels;
      icon.rgba[at] = colour.red;
      icon.rgba[at + 1] = colour.green;
      icon.rgba[at + 2] = colour.blue;
      // The buffer starts as zeros, so the pixels around the box keep alpha 0.
      icon.rgba[at + 3] = 255;
    }
  }
  return icon;
}

// icon.rgba must hold side x side x 4 bytes, since the plane is indexed by that size.
Icon ScaledIcon(const Icon& icon, int side) {
  Plane plane{icon.side, icon.side, std::vector<double>(icon.rgba.size())};
  for (std::size_t at = 0; at < icon.rgba.size(); at += kChannels) {
    const double alpha = icon.rgba[at + 3] / 255.0;
    for (std::size_t channel = 0; channel < 3; ++channel) {
      plane.values[at + channel] = icon.rgba[at + channel] * alpha;
    }
    plane.values[at + 3] = icon.rgba[at + 3];
  }
  // From 108 to 32, the plane goes from 108 x 108 to 32 x 108, turns to 108 x 32, shrinks to 32 x
  // 32 and is turned upright again.
  plane = ScaledAcross(plane, side);
  plane = Transposed(plane);
  plane = ScaledAcross(plane, side);
  plane = Transposed(plane);
  Icon scaled{side, std::vector<std::uint8_t>(plane.values.size())};
  for (std::size_t at = 0; at < plane.values.size(); at += kChannels) {
    const double alpha = plane.values[at + 3];
    for (std::size_t channel = 0; channel < 3; ++channel) {
      // Divides the alpha out again. A red of 170 averaged half and half with transparency holds
      // 85 at alpha 127.5, which gives 170 back. At alpha 0 there is no colour to recover and the
      // division would be by zero.
      scaled.rgba[at + channel] = alpha > 0 ? Byte(plane.values[at + channel] * 255.0 / alpha) : 0;
    }
    scaled.rgba[at + 3] = Byte(alpha);
  }
  return scaled;
}

// The map is sorted by colour, so equal icons give identical text.
std::string IconSvg(const Icon& icon) {
  // One path for each colour, a rectangle for each run of dots of that colour along a row.
  std::map<std::tuple<int, int, int, int>, std::string> paths;
  for (int y = 0; y < icon.side; ++y) {
    int x = 0;
    while (x < icon.side) {
      const auto at = [&](int column) {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(icon.side) +
                static_cast<std::size_t>(column)) *
               kChannels;
      };
      const auto colour = std::make_tuple(icon.rgba[at(x)], icon.rgba[at(x) + 1],
                                          icon.rgba[at(x) + 2], icon.rgba[at(x) + 3]);
      int end = x + 1;
      while (end < icon.side &&
             std::make_tuple(icon.rgba[at(end)], icon.rgba[at(end) + 1], icon.rgba[at(end) + 2],
                             icon.rgba[at(end) + 3]) == colour) {
        ++end;
      }
      // Fully transparent runs are left out, so whatever lies behind the image shows there.
      if (std::get<3>(colour) != 0) {
        std::string& path = paths[colour];
        const std::string run = std::to_string(end - x);
        // A run of 3 dots from column 4 in row 2 becomes "M4 2h3v1h-3z": right, down one, back
        // left, close.
        path += 'M';
        path += std::to_string(x);
        path += ' ';
        path += std::to_string(y);
        path += 'h';
        path += run;
        path += "v1h-";
        path += run;
        path += 'z';
      }
      x = end;
    }
  }
  const std::string side = std::to_string(icon.side);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + " " + side +
      "\" shape-rendering=\"crispEdges\">\n";
  for (const auto& [colour, path] : paths) {
    char fill[8];
    // (void): the buffer holds any colour's "#rrggbb", so snprintf has nothing to fail on.
    (void)std::snprintf(fill, sizeof fill, "#%02x%02x%02x", std::get<0>(colour),
                        std::get<1>(colour), std::get<2>(colour));
    svg += std::string("<path fill=\"") + fill + "\"";
    // SVG takes a missing fill-opacity as opaque, so only partial alpha is written, 128 as
    // 0.501961.
    if (std::get<3>(colour) != 255) {
      svg += " fill-opacity=\"" + std::to_string(std::get<3>(colour) / 255.0) + "\"";
    }
    svg += " d=\"" + path + "\"/>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace picture
