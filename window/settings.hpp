// SPDX-License-Identifier: GPL-2.0-or-later
// The window's choices that outlast a run: the picture's shape and full screen, kept in
// $XDG_CONFIG_HOME/dorvantix/window.conf (~/.config when XDG_CONFIG_HOME is unset).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "files/saved_file.hpp"
#include "picture/pixels.hpp"

namespace window {

struct WindowSettings {
  picture::Aspect aspect = picture::Aspect::Monitor;
  bool full_screen = false;
  bool operator==(const WindowSettings&) const = default;
};

// The settings file's path from the environment, or nothing when there is no place for it (no
// absolute XDG_CONFIG_HOME and no HOME).
std::optional<std::string> SettingsPath();

// The settings a file's text gives: lines "aspect=4:3" or "aspect=square", "full-screen=yes" or
// "full-screen=no"; a line it does not know, or a value it does not know, leaves that setting as
// it was.
WindowSettings ParseSettings(const std::string& text);
std::string SettingsText(const WindowSettings& settings);

// Reads the file, the defaults when it is missing, unreadable or not a plain file (a pipe, a
// device: never waited on); reads no more than a settings file can hold. A link is followed.
WindowSettings ReadSettings(const std::string& path);
// Writes the file whole, making its folder, as CURRENCY.DAT is saved (files/saved_file.hpp): a new
// file made afresh beside it and never through a link, synced and renamed over it, or, where that
// would split it from its other hard links or lose its owner or attributes, the file written in
// place. A file that is a link is written through to its target; anything there but a plain file,
// or a file nobody may write, is left alone. The outcome says why not and what the file holds.
files::SaveOutcome WriteSettings(const std::string& path, const WindowSettings& settings);
// The line the window leaves on stderr when its settings could not be saved.
std::string SettingsNotSaved(const std::string& path, const files::SaveOutcome& outcome);

// Lets libX11 keep its parsed Compose table (the locale's key sequences, thousands of lines that
// it otherwise reads at every start) in $XDG_CACHE_HOME/dorvantix/compose (~/.cache when unset):
// sets XCOMPOSECACHE to that folder, made if missing, unless the user has a compose cache already
// (XCOMPOSECACHE set, or ~/.compose-cache). libX11 keeps no cache for root.
void UseComposeCache();

}  // namespace window
