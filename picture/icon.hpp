// SPDX-License-Identifier: GPL-2.0-or-later
// The program's icon: the main menu's title box, DORVANTIX framed in double lines (three rows
// inside instead of two, the name in the middle one, so that the box nearly fills a square), drawn
// by the window's own renderer. Around the box the icon is transparent. The desktop's icon files
// (packaging/make_icon.cpp) and the window's own icon are made from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picture {

struct Icon {
  int side = 0;
  std::vector<std::uint8_t> rgba;  // row by row, four bytes a pixel, alpha not premultiplied
};

// The box as the renderer draws it, one pixel a dot, on a transparent square (kIconSide).
inline constexpr int kIconSide = 108;
Icon DrawnIcon();

// The icon scaled to side x side: each new pixel averages the old ones it covers, in proportion
// to how much of each it covers, so a whole multiple stays exact.
Icon ScaledIcon(const Icon& icon, int side);

// The icon as SVG: each dot a square of the picture, the same dots at any size.
std::string IconSvg(const Icon& icon);

}  // namespace picture
