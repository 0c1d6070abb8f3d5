// SPDX-License-Identifier: GPL-2.0-or-later
// The cursor's blink as the page shows it: an animated PNG of the cursor's cell that the browser
// plays by itself, a quarter second clear (the canvas beneath shows the cursor on), then a
// quarter second of the cell as it is with the cursor off, over and over. The browser plays an
// animated image without running the page's script or drawing the page again, so an idle page
// only has the cell's few pixels put on the screen four times a second.
#pragma once

#include <cstdint>
#include <string>

namespace web {

// The animated PNG (two frames of millis each, played without end) of width x height pixels,
// the second frame the pixels at rgba (four bytes each, red first, pitch bytes a row). A viewer
// without animated PNGs shows the first frame, which is clear.
std::string BlinkPicture(const std::uint8_t* rgba, std::size_t pitch, int width, int height,
                         int millis);

}  // namespace web
