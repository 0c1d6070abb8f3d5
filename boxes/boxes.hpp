// SPDX-License-Identifier: GPL-2.0-or-later
// The framed boxes of double-line characters and the pause prompts that end a finished screen.
#pragma once

#include <string_view>

namespace console {
class Screen;
}

namespace boxes {

// A box whose top-left corner is at (top, left), with inner_height rows and inner_width columns
// between its borders, the inside blanked. Leaves the cursor at column 1 below the box.
void FramedBox(console::Screen& screen, int top, int left, int inner_height, int inner_width);

// "Press any key to continue" in its box on rows 21 to 23; waits for one key and discards it.
void PausePrompt(console::Screen& screen);

// A one-row box holding a listing's title (printed from title_column), then the pause prompt.
void TitledPause(console::Screen& screen, int top, int left, int inner_width,
                 std::string_view title, int title_column);
// The titled pause as it stands before its wait: both boxes drawn, no key taken.
void DrawTitledPause(console::Screen& screen, int top, int left, int inner_width,
                     std::string_view title, int title_column);

}  // namespace boxes
