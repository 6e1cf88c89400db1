#!/usr/bin/env bash
# Checks that every C++ file of the repository is laid out as its
# .clang-format says, and names the files that are not. With --fix it
# formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=${CLANG_FORMAT:-clang-format-14}

# The files under version control and the new ones git does not ignore;
# outside a checkout, every C++ file but those of build folders.
files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -d '' files < <(find . \( -path ./.git -o -path './build*' \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
fi

# A file deleted but not yet committed is listed too; only what is there counts.
present=()
for f in "${files[@]}"; do
  if [[ -f "$f" ]]; then
    present+=("$f")
  fi
done
files=("${present[@]}")

if [[ "${1:-}" == "--fix" ]]; then
  "$CLANG_FORMAT" -i --style=file "${files[@]}"
else
  "$CLANG_FORMAT" --dry-run --Werror --style=file "${files[@]}"
fi
