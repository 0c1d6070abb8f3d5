// SPDX-License-Identifier: GPL-2.0-or-later
// Key scripts: what dorvantix-snap types into the program, written as text.
//
// Each character is one key. A name in angle brackets is a key that has no character of its own:
// <Enter> <Esc> <Backspace> <Tab> <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins>
// <Del> <F1> to <F12>, <Space>, and <lt> for the character "<" itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.hpp"

namespace snap {

// The keys of a script in order, or nothing when the script names a key that does not exist;
// error then says which.
std::optional<std::vector<console::KeyText>> ParseKeyScript(std::string_view script,
                                                            std::string& error);

}  // namespace snap
