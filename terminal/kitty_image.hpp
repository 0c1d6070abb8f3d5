// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics page in the kitty graphics protocol, for terminals that answer its query (kitty,
// and the terminals that speak its protocol).
#pragma once

#include <string>

#include "terminal/sixel_image.hpp"

namespace terminal {

// Asks whether the terminal shows images in this protocol: a terminal that does answers
// ESC _ G i=...;OK ESC \ before it answers a device attributes query sent after it.
std::string KittyQuery();

// The image shown at the cursor, its pixels one to one on the screen's, and the cursor left
// where it stands; unpainted pixels are transparent, so that the text under them shows. Empty
// when the image is empty or its pixels do not match its size.
std::string KittyImageOf(const TwoColourImage& image);

// Takes every image of the protocol off the screen.
std::string KittyDeleteAll();

}  // namespace terminal
