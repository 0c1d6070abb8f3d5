#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The terminal's answer to the device-attributes query on a slow link, in pieces with long gaps,
# through a pseudo-terminal that plays the terminal: none of it changes the screen or is typed.
#
# Usage: slow_answer_roads.sh PATH-TO-DORVANTIX
set -u
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 PATH-TO-DORVANTIX" >&2
  exit 2
fi
exec python3 "$(dirname "$0")/slow_answers.py" "$1"
