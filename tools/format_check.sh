#!/usr/bin/env bash
# Fails, naming each file, when a C or C++ file is not as the checked-in .clang-format writes it.
#
#   tools/format_check.sh            every tracked C/C++ file of the repository
#   tools/format_check.sh FILE...    those files
#
# Mend with `clang-format -i FILE...`. Generated tables kept in the tree (*.inc) are compared
# with their generator's output instead (tests/prism), so they are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
else
  # An export of the tree without git: every C/C++ file outside the build folders.
  mapfile -t files < <(find . -path ./build -prune -o -type f \
    \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print |
    sed 's|^\./||' | sort)
fi
command -v clang-format >/dev/null || { echo "format_check: clang-format is not installed" >&2; exit 2; }
[ ${#files[@]} -gt 0 ] || { echo "format_check: no files" >&2; exit 2; }
present=()
for f in "${files[@]}"; do
  [ -f "$f" ] && present+=("$f")  # a file deleted but not yet staged is skipped
done
# clang-format names each file it would change ("FILE:LINE:COL: error: ..."), 50 files a run.
mapfile -t bad < <(printf '%s\0' "${present[@]}" |
  xargs -0 -n 50 -P 4 clang-format --dry-run -Werror 2>&1 >/dev/null |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  echo "not formatted with .clang-format (${#bad[@]} of ${#files[@]} files):"
  printf '  %s\n' "${bad[@]}"
  echo "mend: clang-format -i ${bad[*]}"
  exit 1
fi
echo "format_check: ${#files[@]} files formatted with .clang-format"
