// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/sixel_image.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>

namespace terminal {
namespace {

// The page pixels, along one axis of a cell, that make one pixel of the scaled cell: [begin, end).
struct Span {
  int begin;
  int end;
};
using Plan = std::vector<Span>;

// A line of a cell across the axis being scaled: bit 1 + i is the cell's pixel i; bits 0 and
// 1 + kPageCellPixels are the pixels of the neighbouring cells next to it.
using Line = std::uint16_t;

bool Set(Line line, int i) {
  return ((line >> (i + 1)) & 1) != 0;
}

bool AnySet(Line line, Span span) {
  for (int i = span.begin; i < span.end; ++i) {
    if (Set(line, i)) return true;
  }
  return false;
}

// How many gaps between strokes the plan closes in the line: runs of clear pixels with a set
// pixel on each side, the neighbouring cell's before it included. A run that reaches the far edge
// of the cell counts as a gap whatever follows: the gap after a letter (the font's blank last
// column and row) is kept by its own cell, so that two letters never touch.
int ClosedGaps(const Plan& plan, Line line) {
  int closed = 0;
  for (int i = 0; i < kPageCellPixels;) {
    if (Set(line, i)) {
      ++i;
      continue;
    }
    int end = i;
    while (end < kPageCellPixels && !Set(line, end)) ++end;
    const bool bounded = Set(line, i - 1);
    const bool kept = std::any_of(plan.begin(), plan.end(), [&](const Span& span) {
      return span.begin >= i && span.end <= end;
    });
    if (bounded && !kept) ++closed;
    i = end;
  }
  return closed;
}

// How many merged pixels mix set and clear page pixels: each thickens a stroke.
int MixedPixels(const Plan& plan, Line line) {
  int mixed = 0;
  for (const Span& span : plan) {
    bool any = false;
    bool all = true;
    for (int i = span.begin; i < span.end; ++i) {
      any = any || Set(line, i);
      all = all && Set(line, i);
    }
    if (any && !all) ++mixed;
  }
  return mixed;
}

// How far the plan's merges stand from evenly spread ones: among equally good plans, the even
// one, so that blank and solid cells all scale alike.
int Unevenness(const Plan& plan) {
  const int size = static_cast<int>(plan.size());
  int distance = 0;
  for (int j = 0; j < size; ++j) {
    distance += std::abs(plan[static_cast<std::size_t>(j)].end -
                         ((j + 1) * kPageCellPixels + size / 2) / size);
  }
  return distance;
}

// Every way to cut the cell's pixels into `size` runs of neighbours.
void AllPlans(int size, Plan& plan, std::vector<Plan>& plans) {
  const int begin = plan.empty() ? 0 : plan.back().end;
  const int left = size - static_cast<int>(plan.size());
  if (left == 1) {
    plan.push_back({begin, kPageCellPixels});
    plans.push_back(plan);
    plan.pop_back();
    return;
  }
  for (int end = begin + 1; end <= kPageCellPixels - (left - 1); ++end) {
    plan.push_back({begin, end});
    AllPlans(size, plan, plans);
    plan.pop_back();
  }
}

// How a cell's lines are scaled along their axis to `size` pixels.
Plan PlanFor(int size, const std::vector<Line>& lines) {
  Plan best;
  if (size >= kPageCellPixels) {
    // Each pixel takes the page pixel nearest its centre.
    for (int j = 0; j < size; ++j) {
      const int source = (2 * j + 1) * kPageCellPixels / (2 * size);
      best.push_back({source, source + 1});
    }
    return best;
  }
  std::vector<Plan> plans;
  Plan plan;
  AllPlans(size, plan, plans);
  std::tuple<int, int, int> best_cost{};
  for (const Plan& candidate : plans) {
    int closed = 0;
    int mixed = 0;
    for (const Line line : lines) {
      closed += ClosedGaps(candidate, line);
      mixed += MixedPixels(candidate, line);
    }
    const std::tuple<int, int, int> cost{closed, mixed, Unevenness(candidate)};
    if (best.empty() || cost < best_cost) {
      best = candidate;
      best_cost = cost;
    }
  }
  return best;
}

// One colour's sixels of a band, run-length coded: a run of four or more as "!count" and the
// sixel.
void AppendRuns(std::string& out, const std::vector<char>& sixels) {
  for (std::size_t x = 0; x < sixels.size();) {
    std::size_t end = x;
    while (end < sixels.size() && sixels[end] == sixels[x]) ++end;
    const std::size_t count = end - x;
    if (count >= 4) {
      out += '!';
      out += std::to_string(count);
      out += sixels[x];
    } else {
      out.append(count, sixels[x]);
    }
    x = end;
  }
}

}  // namespace

TwoColourImage ScaledByCells(const TwoColourImage& page, int cell_width, int cell_height) {
  if (page.width <= 0 || page.height <= 0 || page.width % kPageCellPixels != 0 ||
      page.height % kPageCellPixels != 0 || cell_width <= 0 || cell_height <= 0 ||
      page.pixels.size() != static_cast<std::size_t>(page.width) * page.height) {
    return {};
  }
  const int columns = page.width / kPageCellPixels;
  const int rows = page.height / kPageCellPixels;
  TwoColourImage scaled{columns * cell_width, rows * cell_height, {}};
  scaled.pixels.assign(static_cast<std::size_t>(scaled.width) * scaled.height, 0);
  const auto pixel = [&page](int x, int y) {
    return x >= 0 && x < page.width && y >= 0 && y < page.height &&
           page.pixels[static_cast<std::size_t>(y) * page.width + x] != 0;
  };
  const auto bit = [](int i) { return static_cast<Line>(1 << (i + 1)); };
  std::vector<Line> page_rows(kPageCellPixels);
  std::vector<Line> narrowed_columns(static_cast<std::size_t>(cell_width));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int left = column * kPageCellPixels;
      const int top = row * kPageCellPixels;
      for (int y = 0; y < kPageCellPixels; ++y) {
        Line line = 0;
        for (int x = -1; x <= kPageCellPixels; ++x) {
          if (pixel(left + x, top + y)) line |= bit(x);
        }
        page_rows[static_cast<std::size_t>(y)] = line;
      }
      // Across first, then down: the columns of the narrowed cell are the lines scaled down.
      const Plan across = PlanFor(cell_width, page_rows);
      for (int x = 0; x < cell_width; ++x) {
        const Span span = across[static_cast<std::size_t>(x)];
        Line line = 0;
        for (int y = -1; y <= kPageCellPixels; ++y) {
          for (int i = span.begin; i < span.end; ++i) {
            if (pixel(left + i, top + y)) line |= bit(y);
          }
        }
        narrowed_columns[static_cast<std::size_t>(x)] = line;
      }
      const Plan down = PlanFor(cell_height, narrowed_columns);
      for (int y = 0; y < cell_height; ++y) {
        const std::size_t start = static_cast<std::size_t>(row * cell_height + y) * scaled.width +
                                  static_cast<std::size_t>(column) * cell_width;
        for (int x = 0; x < cell_width; ++x) {
          scaled.pixels[start + static_cast<std::size_t>(x)] = AnySet(
              narrowed_columns[static_cast<std::size_t>(x)], down[static_cast<std::size_t>(y)]);
        }
      }
    }
  }
  return scaled;
}

std::string SixelOf(const TwoColourImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    return {};
  }
  // Pixels that no colour sets are left as they are (the second parameter, 1), square pixels,
  // colour 0 black and colour 1 white.
  std::string out = "\033P0;1q\"1;1;" + std::to_string(image.width) + ';' +
                    std::to_string(image.height) + "#0;2;0;0;0#1;2;100;100;100";
  std::vector<char> sixels(static_cast<std::size_t>(image.width));
  for (int top = 0; top < image.height; top += 6) {
    if (top > 0) out += '-';
    for (const std::uint8_t colour : {std::uint8_t{1}, std::uint8_t{0}}) {
      bool any = false;
      for (int x = 0; x < image.width; ++x) {
        int bits = 0;
        for (int k = 0; k < 6 && top + k < image.height; ++k) {
          const std::uint8_t pixel =
              image.pixels[static_cast<std::size_t>(top + k) * image.width + x];
          if ((pixel == kUnpainted ? kUnpainted : pixel != 0 ? 1 : 0) == colour) bits |= 1 << k;
        }
        any = any || bits != 0;
        sixels[static_cast<std::size_t>(x)] = static_cast<char>('?' + bits);
      }
      if (!any) continue;
      out += '#';
      out += static_cast<char>('0' + colour);
      // Trailing blank sixels change nothing.
      while (!sixels.empty() && sixels.back() == '?') sixels.pop_back();
      AppendRuns(out, sixels);
      sixels.resize(static_cast<std::size_t>(image.width));
      out += '$';
    }
  }
  out += "\033\\";
  return out;
}

bool AttributesShowSixel(const std::vector<int>& attributes) {
  return std::find(attributes.begin(), attributes.end(), 4) != attributes.end();
}

}  // namespace terminal
