#!/usr/bin/env bash
# Builds the window edition and runs it as tools/run.sh runs the terminal one.
exec "$(dirname "$0")/run.sh" --window
