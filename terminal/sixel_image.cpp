#include "terminal/sixel_image.hpp"

#include <sixel.h>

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

int AppendTo(char* data, int size, void* text) {
  static_cast<std::string*>(text)->append(data, static_cast<std::size_t>(size));
  return size;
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
        const std::size_t start =
            static_cast<std::size_t>(row * cell_height + y) * scaled.width + column * cell_width;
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
  std::vector<unsigned char> pixels(image.pixels.begin(), image.pixels.end());
  for (unsigned char& pixel : pixels) pixel = pixel != 0 ? 1 : 0;
  std::string text;
  sixel_dither_t* dither = nullptr;
  sixel_output_t* output = nullptr;
  unsigned char palette[] = {0, 0, 0, 255, 255, 255};
  bool ok = SIXEL_SUCCEEDED(sixel_dither_new(&dither, 2, nullptr)) &&
            SIXEL_SUCCEEDED(sixel_output_new(&output, AppendTo, &text, nullptr));
  if (ok) {
    sixel_dither_set_palette(dither, palette);
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    ok = SIXEL_SUCCEEDED(sixel_encode(pixels.data(), image.width, image.height, 1, dither, output));
  }
  if (output != nullptr) sixel_output_unref(output);
  if (dither != nullptr) sixel_dither_unref(dither);
  return ok ? text : std::string();
}

bool AttributesShowSixel(const std::vector<int>& attributes) {
  return std::find(attributes.begin(), attributes.end(), 4) != attributes.end();
}

}  // namespace terminal
