#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Puts the licence's SPDX line at the top of every tracked source file that has none: C++ sources
# and headers take "// SPDX-License-Identifier: GPL-2.0-or-later" as their first line; shell and
# Python scripts and CMake files "# SPDX-License-Identifier: GPL-2.0-or-later", after the "#!"
# line where there is one. Running it again changes nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
line='SPDX-License-Identifier: GPL-2.0-or-later'

mark() {
  local file=$1 comment=$2
  head -n 3 "$file" | grep -qF "SPDX-License-Identifier:" && return 0
  local temporary
  temporary=$(mktemp "$file.XXXXXX")
  if head -n 1 "$file" | grep -q '^#!'; then
    { head -n 1 "$file"; printf '%s %s\n' "$comment" "$line"; tail -n +2 "$file"; } >"$temporary"
  else
    { printf '%s %s\n' "$comment" "$line"; cat "$file"; } >"$temporary"
  fi
  chmod --reference="$file" "$temporary"
  mv "$temporary" "$file"
}

git ls-files -z -- '*.cpp' '*.hpp' | while IFS= read -r -d '' file; do mark "$file" //; done
git ls-files -z -- '*.sh' '*.py' 'CMakeLists.txt' '*/CMakeLists.txt' '.ci/run' |
  while IFS= read -r -d '' file; do mark "$file" '#'; done
