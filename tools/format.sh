#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The one style (.clang-format at the root), over every C++ file git knows.
#   tools/format.sh            formats them in place
#   tools/format.sh --check    changes nothing, fails when a file is not in the style
#   tools/format.sh --install-hook
#                              makes git check the style of what is staged before each commit
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
case ${1:-} in
  --install-hook)
    hook=$(git rev-parse --git-path hooks)/pre-commit
    cat >"$hook" <<'HOOK'
#!/usr/bin/env bash
# Installed by tools/format.sh --install-hook: the staged C++ files must be in the style.
set -euo pipefail
mapfile -t staged < <(git diff --cached --name-only --diff-filter=ACMR -- '*.cpp' '*.hpp')
[ ${#staged[@]} -eq 0 ] && exit 0
if ! clang-format --dry-run --Werror "${staged[@]}"; then
  echo "pre-commit: not in the style; tools/format.sh formats them" >&2
  exit 1
fi
HOOK
    chmod +x "$hook"
    echo "installed $hook"
    ;;
  --check)
    mapfile -t sources < <(git ls-files '*.cpp' '*.hpp')
    clang-format --dry-run --Werror "${sources[@]}"
    ;;
  "")
    mapfile -t sources < <(git ls-files '*.cpp' '*.hpp')
    clang-format -i "${sources[@]}"
    ;;
  *)
    echo "usage: tools/format.sh [--check | --install-hook]" >&2
    exit 2
    ;;
esac
