// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/page_scaler.hpp"

#include <algorithm>

namespace web {
namespace {

using Taps = PageScaler::Taps;

// The shares of the source pixels in each target pixel, as picture::ScaleSharp takes them, worked
// out again only when a size changes.
void MakeTaps(int from, int to, Taps& taps) {
  if (taps.from == from && taps.to == to) return;
  static_cast<picture::ScaleTaps&>(taps) = picture::ScaleTapsOf(from, to);
  taps.from = from;
  taps.to = to;
}

// The weighted mean of count pixels, step pixels apart, channel by channel; a pixel alone, or
// pixels all of one colour, copied.
std::uint32_t Mix(const std::uint32_t* from, std::size_t step, const std::uint32_t* weight,
                  int count) {
  const std::uint32_t colour = from[0];
  bool even = true;
  for (int k = 1; k < count && even; ++k) even = from[static_cast<std::size_t>(k) * step] == colour;
  if (even) return colour;
  std::uint32_t mixed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    std::uint32_t sum = 32768;
    for (int k = 0; k < count; ++k) {
      sum += weight[k] * ((from[static_cast<std::size_t>(k) * step] >> shift) & 0xFFu);
    }
    mixed |= (sum >> 16) << shift;
  }
  return mixed;
}

// Whether count pixels at a and at b are the same, compared a pixel at a time (the library's
// memcmp goes byte by byte here).
bool Same(const std::uint32_t* a, const std::uint32_t* b, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    if (a[k] != b[k]) return false;
  }
  return true;
}

}  // namespace

void PageScaler::Scale(const picture::PixelRows& source, const picture::PixelRows& target,
                       const picture::Area& part) {
  const int left = std::max(part.x, 0);
  const int top = std::max(part.y, 0);
  const int right = std::min(part.x + part.width, target.width);
  const int bottom = std::min(part.y + part.height, target.height);
  if (left >= right || top >= bottom || source.width <= 0 || source.height <= 0) return;
  MakeTaps(source.width, target.width, across_);
  MakeTaps(source.height, target.height, down_);
  const auto columns = static_cast<std::size_t>(right - left);

  // Each source row that the part needs, scaled across first; a row the same as the one above
  // it scales the same.
  const int first_row = down_.first[static_cast<std::size_t>(top)];
  const auto last_at = static_cast<std::size_t>(bottom - 1);
  const int last_row = down_.first[last_at] + down_.count[last_at] - 1;
  rows_.resize(static_cast<std::size_t>(last_row - first_row + 1) * columns);
  const auto source_width = static_cast<std::size_t>(source.width);
  for (int row = first_row; row <= last_row; ++row) {
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(
        source.data + static_cast<std::size_t>(row) * source.pitch);
    std::uint32_t* out = rows_.data() + static_cast<std::size_t>(row - first_row) * columns;
    if (row > first_row && Same(pixels, pixels - source.pitch / 4, source_width)) {
      std::copy_n(out - columns, columns, out);
      continue;
    }
    for (int x = left; x < right; ++x) {
      const auto xi = static_cast<std::size_t>(x);
      *out++ = Mix(pixels + across_.first[xi], 1, across_.weight.data() + across_.offset[xi],
                   across_.count[xi]);
    }
  }

  // Then down; a target row whose source rows are all alike is a copy of them.
  for (int y = top; y < bottom; ++y) {
    const auto yi = static_cast<std::size_t>(y);
    auto* out = reinterpret_cast<std::uint32_t*>(target.data + yi * target.pitch) + left;
    const std::uint32_t* from =
        rows_.data() + static_cast<std::size_t>(down_.first[yi] - first_row) * columns;
    const std::uint32_t* weight = down_.weight.data() + down_.offset[yi];
    const int count = down_.count[yi];
    bool alike = true;
    for (int k = 1; k < count && alike; ++k) {
      alike = Same(from, from + static_cast<std::size_t>(k) * columns, columns);
    }
    if (alike) {
      std::copy_n(from, columns, out);
      continue;
    }
    for (std::size_t x = 0; x < columns; ++x) out[x] = Mix(from + x, columns, weight, count);
  }
}

}  // namespace web
