// SPDX-License-Identifier: GPL-2.0-or-later
// The page's scaling of the picture to the canvas: the same pixels as picture::ScaleSharp gives,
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
  // inside part (target coordinates), exactly as picture::ScaleSharp(source, target, 4, part).
  void Scale(const picture::PixelRows& source, const picture::PixelRows& target,
             const picture::Area& part);

  // How target pixels take their source pixels along one direction, kept for the sizes they were
  // worked out for.
  struct Taps : picture::ScaleTaps {
    int from = 0;
    int to = 0;
  };

 private:
  Taps across_;
  Taps down_;
  std::vector<std::uint32_t> rows_;
};

}  // namespace web
