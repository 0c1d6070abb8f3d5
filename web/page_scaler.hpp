// SPDX-License-Identifier: GPL-2.0-or-later
// The page's scaling of the picture to the canvas: the same pixels as window::ScaleSharp gives,
// made fast for what a frame of the text screen mostly is, long runs of one colour. A target
// pixel whose source pixels are all one colour is that colour (the weights of every pixel sum to
// a whole), so it is copied instead of mixed; the weights are worked out once for each size.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/pixels.hpp"

namespace web {

class PageScaler {
 public:
  // Scales source (four bytes a pixel) onto the whole of target, drawing only the target pixels
  // inside part (target coordinates), exactly as window::ScaleSharp(source, target, 4, part).
  void Scale(const window::PixelRows& source, const window::PixelRows& target,
             const window::Area& part);

  // How target pixels take their source pixels along one direction: from first, count of them,
  // with weights in 65536ths (from offset) that sum to 65536.
  struct Taps {
    int from = 0;
    int to = 0;
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::size_t> offset;
    std::vector<std::uint32_t> weight;
  };

 private:
  Taps across_;
  Taps down_;
  std::vector<std::uint32_t> rows_;
};

}  // namespace web
