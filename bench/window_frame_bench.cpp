// SPDX-License-Identifier: GPL-2.0-or-later
// Measures the window's full redraw: a frame whose every cell has changed, drawn into pixels and
// shown in the window, timed over many frames. Run it on a display (under_xvfb.sh will do).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "console/screen.hpp"
#include "picture/pixels.hpp"
#include "window/sdl_console.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// The median and the slowest of the samples, in milliseconds.
void Report(const char* what, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  std::printf("%-40s median %.3f ms, slowest %.3f ms (%zu frames)\n", what,
              samples[samples.size() / 2], samples.back(), samples.size());
}

}  // namespace

int main() {
  constexpr int kFrames = 300;
  return window::RunInWindow([](console::Screen& screen) {
    std::vector<double> render;
    std::vector<double> present;
    picture::Picture picture;
    for (int i = 0; i < kFrames; ++i) {
      screen.ResetPrintViewport();
      screen.SetColours(i % 2 == 0 ? 7 : 15, i % 2 == 0 ? 0 : 7);
      // 2000 characters, every cell different from the frame before.
      for (int cell = 0; cell < console::kRows * console::kColumns - 1; ++cell) {
        screen.WriteCharacter(static_cast<std::uint8_t>(32 + (cell + i) % 200));
      }
      const console::Frame frame = screen.CurrentFrame();
      const auto start = Clock::now();
      picture::Render(frame, true, picture);
      render.push_back(Millis(Clock::now() - start));
      const auto shown = Clock::now();
      screen.Present();
      present.push_back(Millis(Clock::now() - shown));
    }
    Report("frame drawn into pixels", render);
    Report("frame drawn and shown in the window", present);
    return 0;
  });
}
