// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/icon.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>

namespace {

using Pixel = std::array<std::uint8_t, 4>;

Pixel At(const picture::Icon& icon, int x, int y) {
  const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(icon.side) +
                   static_cast<std::size_t>(x)) *
                  4;
  return {icon.rgba[at], icon.rgba[at + 1], icon.rgba[at + 2], icon.rgba[at + 3]};
}

TEST(IconTest, TheBoxIsOpaqueOnATransparentSquare) {
  const picture::Icon icon = picture::DrawnIcon();
  ASSERT_EQ(icon.side, picture::kIconSide);
  EXPECT_EQ(At(icon, 0, 0)[3], 0);
  EXPECT_EQ(At(icon, icon.side - 1, icon.side - 1)[3], 0);
  EXPECT_EQ(At(icon, icon.side / 2, icon.side / 2)[3], 255);
  // The frame's light grey lines and the name are in it, not only the black paper.
  int lit = 0;
  for (int y = 0; y < icon.side; ++y) {
    for (int x = 0; x < icon.side; ++x) lit += At(icon, x, y)[0] > 0 ? 1 : 0;
  }
  EXPECT_GT(lit, 500);
}

TEST(IconTest, AWholeMultipleRepeatsEachDot) {
  const picture::Icon icon = picture::DrawnIcon();
  const picture::Icon twice = picture::ScaledIcon(icon, 2 * icon.side);
  for (int y = 0; y < twice.side; ++y) {
    for (int x = 0; x < twice.side; ++x) {
      const Pixel pixel = At(twice, x, y);
      if (pixel[3] == 0) {
        ASSERT_EQ(At(icon, x / 2, y / 2)[3], 0) << x << "," << y;
      } else {
        ASSERT_EQ(pixel, At(icon, x / 2, y / 2)) << x << "," << y;
      }
    }
  }
}

TEST(IconTest, TransparentDotsDoNotDarkenTheirNeighbours) {
  // A white dot beside a transparent one, scaled to one pixel: half-covered white, not grey.
  const picture::Icon half{2, {255, 255, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0}};
  const picture::Icon one = picture::ScaledIcon(half, 1);
  EXPECT_EQ(At(one, 0, 0), (Pixel{255, 255, 255, 128}));
}

TEST(IconTest, TheSvgHoldsEveryOpaqueDotAndNoOther) {
  const picture::Icon icon = picture::DrawnIcon();
  const std::string svg = picture::IconSvg(icon);
  EXPECT_NE(svg.find("viewBox=\"0 0 108 108\""), std::string::npos);
  // Paint the runs of each path back into a picture and compare it with the icon.
  picture::Icon painted{icon.side, std::vector<std::uint8_t>(icon.rgba.size())};
  // Each path's head by a pattern, its runs up to the closing quote found as text: a pattern over
  // the whole of a long path recurses in std::regex once a character, past a sanitizer's stack.
  const std::regex head("<path fill=\"#([0-9a-f]{6})\" d=\"");
  const std::regex run("M([0-9]+) ([0-9]+)h([0-9]+)v1h-[0-9]+z");
  for (std::sregex_iterator p(svg.begin(), svg.end(), head), end; p != end; ++p) {
    const unsigned long fill = std::stoul((*p)[1].str(), nullptr, 16);
    const auto begin = static_cast<std::size_t>(p->position() + p->length());
    const std::size_t close = svg.find("\"/>", begin);
    ASSERT_NE(close, std::string::npos);
    const std::string runs = svg.substr(begin, close - begin);
    ASSERT_EQ(runs.find('"'), std::string::npos) << runs;
    for (std::sregex_iterator r(runs.begin(), runs.end(), run); r != end; ++r) {
      const int x = std::stoi((*r)[1].str());
      const int y = std::stoi((*r)[2].str());
      for (int i = 0; i < std::stoi((*r)[3].str()); ++i) {
        const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(icon.side) +
                         static_cast<std::size_t>(x + i)) *
                        4;
        painted.rgba[at] = static_cast<std::uint8_t>(fill >> 16);
        painted.rgba[at + 1] = static_cast<std::uint8_t>(fill >> 8);
        painted.rgba[at + 2] = static_cast<std::uint8_t>(fill);
        painted.rgba[at + 3] = 255;
      }
    }
  }
  EXPECT_EQ(painted.rgba, icon.rgba);
}

}  // namespace
