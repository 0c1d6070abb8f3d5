// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal as its terminfo entry and the environment describe it: the strings the screen
// writer sends (padding taken out), the cursor's look where the terminal can also put it back,
// the escape delay, colour, and how it can sound a tone. Reads the terminfo entry curses has set
// up.
#pragma once

#include <functional>
#include <string>

#include "console/screen.hpp"
#include "terminal/screen_writer.hpp"

namespace terminal {

using Millis = console::Millis;

// A terminal that cannot move its cursor (dumb, a printing terminal) cannot show a screen. Reads
// the entry of TERM itself, before curses starts.
bool CanAddressCursor();
// A terminfo string capability, or nullptr when the terminal lacks it.
const char* Capability(const char* name);
// Every capability string the program sends goes out without padding (see WithoutPadding).
std::string CapabilityText(const char* name);
// The capability with numbers put in, without padding; empty when it is nullptr.
std::string WithNumbers(const char* capability, int first, int second = 0);

// How the program's cursor is set on this terminal and put back, where the terminal allows both.
struct CursorLook {
  std::string shape_on, shape_off, colour_on, colour_off;
};
CursorLook CursorLookOfTerminal();
// The strings of the screen writer, the cursor shown with the look's shape.
TerminalCodes CodesOfTerminal(const CursorLook& look);

// The escape delay: the user's own ESCDELAY (milliseconds, as curses reads it), else 25 ms.
Millis EscapeDelayFromEnvironment();
// NO_COLOR set and not empty.
bool NoColourRequested();
// The entry takes colours as RGB values: it has the RGB capability, or its type is a "-direct" one.
bool HasDirectColour();
// The program runs inside a multiplexer (tmux, GNU screen): TMUX or STY set, or a screen or tmux
// type. It shows the program's colours reduced to the outer terminal's, maybe 8, and takes strings
// it does not know for its own (a title, a status line).
bool InMultiplexer();
// The bytes that set the foreground or background to an RGB value (0xRRGGBB).
std::string DirectColour(bool foreground, int rgb);

// How a terminal can sound the speaker's tone, if at all.
enum class ToneKind { None, LinuxConsole, NoteSequence };
ToneKind ToneKindOfTerminal();

}  // namespace terminal
