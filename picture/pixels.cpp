// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/pixels.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/glyphs.hpp"

namespace picture {
namespace {

// Each channel of the VGA's text palette is 0, 85, 170 or 255; brown is dark yellow with its
// green halved.
constexpr std::array<Rgb, 16> kPcColours = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

void RenderPage(const console::Frame& frame, Picture& picture) {
  // The size is set before any drawing, because Set works out its offsets from the picture's
  // width.
  picture.Resize(kPageWidth);
  // PixelAt's result is the index into this array, so it must be 0 or 1.
  const Rgb colours[2] = {PageColour(0), PageColour(1)};
  for (int y = 0; y < console::kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      const Rgb colour = colours[frame.PixelAt(x, y)];
      picture.Set(x, 2 * y, colour);
      picture.Set(x, 2 * y + 1, colour);
    }
  }
}

// The VGA drew the ninth dot of a cell as the paper, except for the line-drawing codes 192 to 223,
// whose eighth dot it repeated there so that their lines join the next cell.
bool RepeatsEighthDot(std::uint8_t code) {
  return code >= 192 && code <= 223;
}

}  // namespace

// Both sizes must be above zero, since they divide below. Scaling 2 pixels to 3, target 0 spans 0
// to 2 and lies inside source 0 (0 to 3); target 1 spans 2 to 4 and takes 32768 from each source;
// target 2 lies inside source 1. The products are 64-bit so that large sizes do not overflow.
ScaleTaps ScaleTapsOf(int from, int to) {
  ScaleTaps taps;
  taps.first.resize(static_cast<std::size_t>(to));
  taps.count.resize(static_cast<std::size_t>(to));
  taps.offset.resize(static_cast<std::size_t>(to));
  for (int i = 0; i < to; ++i) {
    const std::int64_t low = std::int64_t{i} * from;
    const std::int64_t high = low + from;
    const int first = static_cast<int>(low / to);
    // high is exclusive, hence the - 1: a target pixel ending exactly on a source boundary must
    // not take in the next source pixel, which for the last target would lie past the end.
    const int last = static_cast<int>((high - 1) / to);
    // Where this target's entries begin in the shared weight list; the search for the largest
    // share starts here so that it leaves earlier targets alone.
    const std::size_t at = taps.weight.size();
    std::uint32_t given = 0;
    for (int j = first; j <= last; ++j) {
      const std::int64_t overlap =
          std::min(high, std::int64_t{j + 1} * to) - std::max(low, std::int64_t{j} * to);
      taps.weight.push_back(static_cast<std::uint32_t>(overlap * 65536 / from));
      given += taps.weight.back();
    }
    // What rounding down left over goes to the largest share, so that every pixel's weights sum
    // to a whole and an even colour stays exactly itself.
    const auto largest = static_cast<std::size_t>(
        std::max_element(taps.weight.begin() + static_cast<std::ptrdiff_t>(at), taps.weight.end()) -
        taps.weight.begin());
    // Each share was rounded down, so given is at most 65536 and the unsigned subtraction cannot
    // wrap. Scaling 3 to 2, the shares 2/3 and 1/3 become 43690 and 21845, one short, and the
    // first is raised to 43691.
    taps.weight[largest] += 65536 - given;
    const auto i_index = static_cast<std::size_t>(i);
    taps.first[i_index] = first;
    taps.count[i_index] = last - first + 1;
    taps.offset[i_index] = at;
  }
  return taps;
}

namespace {

// One row scaled across where no target pixel covers more than two source pixels: a pixel that
// lies inside one source pixel is copied, one on an edge blends the two.
template <std::size_t kChannels>
void AcrossTwoTaps(const ScaleTaps& across, const std::uint8_t* in, int left, int right,
                   std::uint8_t* out) {
  // x counts target columns from the row's start, while out already points at the pixel for left.
  for (int x = left; x < right; ++x, out += kChannels) {
    const auto xi = static_cast<std::size_t>(x);
    const std::uint8_t* from = in + static_cast<std::size_t>(across.first[xi]) * kChannels;
    if (across.count[xi] == 1) {
      // A single tap has the whole weight of 65536, so copying gives what the weighted sum would.
      for (std::size_t c = 0; c < kChannels; ++c) out[c] = from[c];
      continue;
    }
    const std::uint32_t* weight = across.weight.data() + across.offset[xi];
    for (std::size_t c = 0; c < kChannels; ++c) {
      // Adding 32768, half of 65536, makes the shift round to nearest. As the weights sum to
      // 65536, the total is at most 255 * 65536 + 32768, which fits 32 bits and shifts down to at
      // most 255.
      out[c] = static_cast<std::uint8_t>(
          (weight[0] * from[c] + weight[1] * from[kChannels + c] + 32768) >> 16);
    }
  }
}

}  // namespace

void Picture::Resize(int new_width) {
  if (width == new_width && height == kPictureHeight) return;
  width = new_width;
  height = kPictureHeight;
  // A change of size clears the picture to black; at an unchanged size the early return leaves the
  // old pixels in place.
  rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
}

Rgb PcColour(int number) {
  // The mask keeps any number within the table: 16 wraps round to 0.
  return kPcColours[static_cast<std::size_t>(number & 15)];
}

Rgb PageColour(int colour) {
  return colour == 0 ? kPcColours[0] : kPcColours[15];
}

void RenderTextCell(const console::Frame& frame, int row, int column, bool cursor_shown,
                    Picture& picture) {
  const console::Cell& cell = frame.at(row, column);
  const console::TallGlyphRows& glyph = console::Glyph8x16(cell.code);
  const Rgb ink = PcColour(cell.foreground);
  const Rgb paper = PcColour(cell.background);
  const bool cursor_here = cursor_shown && frame.cursor_row == row && frame.cursor_column == column;
  const bool repeat = RepeatsEighthDot(cell.code);
  // Rows and columns count from 1, dots from 0: the cell at row 2, column 3 starts at dot 18
  // across and 16 down.
  const int left = (column - 1) * kCellWidth;
  const int top = (row - 1) * kTextCellHeight;
  for (int y = 0; y < kTextCellHeight; ++y) {
    const bool underline = cursor_here && y >= kCursorFirstRow && y < kCursorFirstRow + kCursorRows;
    const unsigned eight = glyph[static_cast<std::size_t>(y)];
    // Nine dots, the ninth the lowest bit.
    const unsigned bits = underline ? 0x1FFu : (eight << 1) | (repeat ? (eight & 1u) : 0u);
    for (int x = 0; x < kCellWidth; ++x) {
      // Bit 8 is the leftmost dot and bit 0 the ninth. A glyph row of 0xFF becomes 0x1FE, with
      // paper in the ninth dot, or 0x1FF when the eighth is repeated.
      picture.Set(left + x, top + y, ((bits >> (8 - x)) & 1u) != 0 ? ink : paper);
    }
  }
}

void Render(const console::Frame& frame, bool cursor_shown, Picture& picture) {
  if (frame.mode == console::DisplayMode::GraphicsPage) {
    RenderPage(frame, picture);
    return;
  }
  // RenderTextCell relies on the picture already having the text screen's width.
  picture.Resize(kTextWidth);
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      RenderTextCell(frame, row, column, cursor_shown, picture);
    }
  }
}

Picture Render(const console::Frame& frame, bool cursor_shown) {
  Picture picture;
  Render(frame, cursor_shown, picture);
  return picture;
}

Area DisplayArea(int width, int height, Aspect aspect) {
  const std::int64_t across = aspect == Aspect::Monitor ? 4 : kTextWidth;
  const std::int64_t down = aspect == Aspect::Monitor ? 3 : kPictureHeight;
  Area area;
  // Compares the two shapes by cross-multiplying, so no fraction is rounded. When the surface is
  // no wider in shape than the aspect, its width is the limit, otherwise its height. A 1000 x 600
  // surface for the 4:3 monitor compares 3000 with 2400, so the height stays 600, the width
  // becomes 800 and x is 100.
  if (std::int64_t{width} * down <= std::int64_t{height} * across) {
    area.width = width;
    // Doubling both sides lets half the divisor be added as a whole number, which rounds to
    // nearest: a width of 801 at 4:3 gives 4810 / 8, so 601.
    area.height = static_cast<int>((std::int64_t{width} * down * 2 + across) / (across * 2));
  } else {
    area.height = height;
    area.width = static_cast<int>((std::int64_t{height} * across * 2 + down) / (down * 2));
  }
  // An odd spare pixel ends up on the right, or below in the next line.
  area.x = (width - area.width) / 2;
  area.y = (height - area.height) / 2;
  return area;
}

Scaling ScalingOf(int source_width, int source_height, int target_width, int target_height) {
  Scaling scaling;
  scaling.source_width = source_width;
  scaling.source_height = source_height;
  scaling.target_width = target_width;
  scaling.target_height = target_height;
  // A size of zero would divide by zero in ScaleTapsOf, so its taps stay empty; ScaleSharp returns
  // before reading taps for such sizes.
  if (source_width > 0 && target_width > 0) {
    scaling.across = ScaleTapsOf(source_width, target_width);
  }
  if (source_height > 0 && target_height > 0) {
    scaling.down = ScaleTapsOf(source_height, target_height);
  }
  return scaling;
}

void ScaleSharp(const PixelRows& source, const PixelRows& target, int bytes_per_pixel,
                const Area& part) {
  if (source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0) return;
  ScaleSharp(source, target, bytes_per_pixel, part,
             ScalingOf(source.width, source.height, target.width, target.height));
}

// Works in two passes: the source rows under the clipped part are scaled across into a buffer,
// then blended down into the target. Going across first means each source row is scaled once,
// however many target rows draw on it.
void ScaleSharp(const PixelRows& source, const PixelRows& target, int bytes_per_pixel,
                const Area& part, const Scaling& scaling) {
  // The part may reach beyond the target; it is cut to the target's bounds here, and nothing is
  // drawn if no pixel remains.
  const int left = std::max(part.x, 0);
  const int top = std::max(part.y, 0);
  const int right = std::min(part.x + part.width, target.width);
  const int bottom = std::min(part.y + part.height, target.height);
  if (left >= right || top >= bottom || source.width <= 0 || source.height <= 0) return;
  // Taps made for other sizes could index past the source or the tap lists, so a mismatch draws
  // nothing.
  if (!scaling.Fits(source.width, source.height, target.width, target.height)) return;
  const ScaleTaps& across = scaling.across;
  const ScaleTaps& down = scaling.down;
  const auto channels = static_cast<std::size_t>(bytes_per_pixel);
  const auto columns = static_cast<std::size_t>(right - left);
  const std::size_t row_bytes = columns * channels;

  // Each source row that the part needs, scaled across first.
  const int first_row = down.first[static_cast<std::size_t>(top)];
  const auto last_at = static_cast<std::size_t>(bottom - 1);
  // The source rows covered never move back as the target row grows, so the bottom row's last tap
  // is the last one needed.
  const int last_row = down.first[last_at] + down.count[last_at] - 1;
  // Holds only the needed rows and columns, which is why later indexes subtract first_row and
  // leave out left.
  std::vector<std::uint8_t> across_rows(static_cast<std::size_t>(last_row - first_row + 1) *
                                        row_bytes);
  // Enlarging, a target pixel covers one source pixel or parts of two: those take the short way.
  bool two_taps = true;
  for (int x = left; x < right && two_taps; ++x)
    two_taps = across.count[static_cast<std::size_t>(x)] <= 2;
  for (int row = first_row; row <= last_row; ++row) {
    const std::uint8_t* in = source.data + static_cast<std::size_t>(row) * source.pitch;
    std::uint8_t* out = across_rows.data() + static_cast<std::size_t>(row - first_row) * row_bytes;
    // The fixed channel counts are template arguments; other pixel sizes and wider coverage take
    // the general loop, which gives the same values.
    if (two_taps && channels == 4) {
      AcrossTwoTaps<4>(across, in, left, right, out);
    } else if (two_taps && channels == 3) {
      AcrossTwoTaps<3>(across, in, left, right, out);
    } else {
      for (int x = left; x < right; ++x) {
        const auto xi = static_cast<std::size_t>(x);
        const std::uint8_t* from = in + static_cast<std::size_t>(across.first[xi]) * channels;
        const std::uint32_t* weight = across.weight.data() + across.offset[xi];
        const int count = across.count[xi];
        for (std::size_t c = 0; c < channels; ++c) {
          // Starts at one half in 65536ths, so that the shift rounds to nearest.
          std::uint32_t sum = 32768;
          for (int k = 0; k < count; ++k) {
            sum += weight[k] * from[static_cast<std::size_t>(k) * channels + c];
          }
          *out++ = static_cast<std::uint8_t>(sum >> 16);
        }
      }
    }
  }

  // Then down, a target row repeating its source row where it covers only that one.
  for (int y = top; y < bottom; ++y) {
    const auto yi = static_cast<std::size_t>(y);
    // Rows are stepped by the target's own pitch, and only row_bytes from left are written, so
    // pixels outside the part keep their values.
    std::uint8_t* out = target.data + yi * target.pitch + static_cast<std::size_t>(left) * channels;
    const std::uint8_t* from =
        across_rows.data() + static_cast<std::size_t>(down.first[yi] - first_row) * row_bytes;
    const std::uint32_t* weight = down.weight.data() + down.offset[yi];
    const int count = down.count[yi];
    if (count == 1) {
      std::memcpy(out, from, row_bytes);
      continue;
    }
    if (count == 2) {
      const std::uint32_t upper = weight[0];
      const std::uint32_t lower = weight[1];
      const std::uint8_t* next = from + row_bytes;
      for (std::size_t b = 0; b < row_bytes; ++b) {
        // Both rows have the same layout, so the blend can run byte by byte without regard to
        // channels.
        out[b] = static_cast<std::uint8_t>((upper * from[b] + lower * next[b] + 32768) >> 16);
      }
      continue;
    }
    // Reached when a target row covers three or more source rows. Shrinking 400 rows to 150,
    // target row 1 covers source rows 2 to 5 in the proportions 50, 150, 150 and 50 of 400.
    for (std::size_t b = 0; b < row_bytes; ++b) {
      std::uint32_t sum = 32768;
      for (int k = 0; k < count; ++k) {
        sum += weight[k] * from[static_cast<std::size_t>(k) * row_bytes + b];
      }
      out[b] = static_cast<std::uint8_t>(sum >> 16);
    }
  }
}

std::vector<std::uint8_t> ScaledRgb(const Picture& picture, int width, int height) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                3);
  // PixelRows has one pointer type for reading and writing, hence the const_cast; ScaleSharp only
  // reads through source.
  const PixelRows source{const_cast<std::uint8_t*>(picture.rgb.data()), picture.width,
                         picture.height, static_cast<std::size_t>(picture.width) * 3};
  const PixelRows target{rgb.data(), width, height, static_cast<std::size_t>(width) * 3};
  ScaleSharp(source, target, 3, {0, 0, width, height});
  return rgb;
}

// Rounds the near edges down and the far edges up, so target pixels that the change only partly
// covers are included. Scaling 2 pixels to 3, a change to source pixel 1 gives x = 1 and a far
// edge of 3: target pixel 1, a blend, and target pixel 2. The source sizes must not be zero.
Area TouchedArea(const Area& changed, int source_width, int source_height, int target_width,
                 int target_height) {
  const auto low = [](int at, int from, int to) {
    return static_cast<int>(std::int64_t{at} * to / from);
  };
  const auto high = [](int at, int from, int to) {
    return static_cast<int>((std::int64_t{at} * to + from - 1) / from);
  };
  Area area;
  area.x = low(changed.x, source_width, target_width);
  area.y = low(changed.y, source_height, target_height);
  area.width = high(changed.x + changed.width, source_width, target_width) - area.x;
  area.height = high(changed.y + changed.height, source_height, target_height) - area.y;
  return area;
}

}  // namespace picture
