#!/usr/bin/env bash
# Runs the programs of the whole-command timings once on a small tree, so
# that a change to the window or the command line that breaks them shows in
# ctest: the floor lister, arklist-cli search, and the window's search (with
# Save As) and Open Catalog. All must count the same members, and the window
# must save the very catalog the command line saves.
#
# usage: bench/commands_smoke_test.sh BUILD_DIR
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD_DIR}")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d "${TMPDIR:-/tmp}/arklist-bench-smoke-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

python3 "$here/make_tree.py" -d 3 -a 12 -m 25 "$work/tree" >/dev/null
members=300

floor=$("$build/bench/zip_floor" "$work/tree")
[[ "$floor" == "12 archives, $members members" ]] || fail "zip_floor: $floor"
listed=$("$build/bench/zip_floor" --list "$work/tree" 2>/dev/null | wc -l)
((listed == members)) || fail "zip_floor --list printed $listed names"

lines=$("$build/bin/arklist-cli" search --start "$work/tree" --sort 0 -o "$work/cli.ARK" | wc -l)
((lines == members)) || fail "arklist-cli search listed $lines elements"

"$build/bench/window_command" search "$work/tree" --sort 0 -o "$work/window.ARK" >"$work/out" ||
  fail "window_command search ended with status $?"
grep -qx "elements $members" "$work/out" || fail "window_command search: $(cat "$work/out")"
cmp -s "$work/cli.ARK" "$work/window.ARK" || fail "the window saved another catalog"

"$build/bench/window_command" open "$work/window.ARK" --sort 1 >"$work/out" ||
  fail "window_command open ended with status $?"
grep -qx "elements $members" "$work/out" || fail "window_command open: $(cat "$work/out")"
grep -qx "caption Arklist  (window.ARK)" "$work/out" || fail "window_command open: $(cat "$work/out")"

[[ -z "$(ls -A "$TMPDIR")" ]] || fail "temporary files left behind: $(ls -A "$TMPDIR")"
echo "ok: $members members"
