#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the window edition and runs it as tools/run.sh runs the terminal one.
exec "$(dirname "$0")/run.sh" --window
