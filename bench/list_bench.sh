#!/usr/bin/env bash
# Times `arklist-cli list` on one archive of many small members, beside
# zipinfo and Python's zipfile listing the same archive, in one hyperfine run:
#
#   arklist-cli list --sort 0 BIG.zip        (as found)
#   arklist-cli list --sort 1 BIG.zip        (by element name)
#   arklist-cli list --sort 0 --info BIG.zip (with the information pane)
#   zipinfo -1 BIG.zip
#   python3 -m zipfile -l BIG.zip
#
# usage: bench/list_bench.sh BUILD_DIR [MEMBERS] [WORK_DIR]
# The archive is made once by bench/make_big_zip.py in WORK_DIR (default
# /tmp/arklist-bench) and kept for later runs. Build BUILD_DIR as Release.
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD_DIR [MEMBERS] [WORK_DIR]}")
members=${2:-100000}
work=${3:-/tmp/arklist-bench}
here=$(dirname "$(realpath "$0")")
cli="$build/bin/arklist-cli"
zip="$work/big-$members.zip"

for tool in hyperfine zipinfo python3; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done
[[ -x "$cli" ]] || { echo "$0: $cli is missing; build the arklist-cli target" >&2; exit 1; }

mkdir -p "$work"
[[ -f "$zip" ]] || python3 "$here/make_big_zip.py" "$zip" "$members"

hyperfine --warmup 2 --export-markdown "$work/list-$members.md" \
  -n "arklist-cli list --sort 0" "'$cli' list --sort 0 '$zip' >/dev/null" \
  -n "arklist-cli list --sort 1" "'$cli' list --sort 1 '$zip' >/dev/null" \
  -n "arklist-cli list --sort 0 --info" "'$cli' list --sort 0 --info '$zip' >/dev/null" \
  -n "zipinfo -1" "zipinfo -1 '$zip' >/dev/null" \
  -n "python3 -m zipfile -l" "python3 -m zipfile -l '$zip' >/dev/null"
echo "members: $members; table in $work/list-$members.md"
