#!/usr/bin/env bash
# Times a disk search from a cold page cache: before every run the kernel is
# told to write back and drop its caches (page cache, directory entries and
# inodes), so that every directory and archive is read from the disk again.
# One hyperfine run times
#
#   arklist-cli search --start TREE --sort S --readahead N -o x.ARK >/dev/null
#
# for every N of THREADS (default "1 2 4 8"; 1 reads one archive at a time)
# and once without --readahead (the READAHEAD setting's default: the number
# of processors, at most 8).
#
# usage: bench/cold_search.sh CLI TREE [WORK_DIR]
# CLI is the arklist-cli to time: give one whose folder holds no Arklist.ini
# (bench/scale_bench.py leaves such a copy in WORK/bin), so that no setting
# of READAHEAD or SORT changes what is timed. TREE is any tree of archives
# (bench/make_tree.py). RUNS (default 5) sets the runs per command, SORT
# (default 0) the sort option. The JSON goes to WORK_DIR/cold-search.json
# (WORK_DIR default /tmp/arklist-cold).
#
# Needs root (dropping the caches writes /proc/sys/vm/drop_caches) and a
# kernel that lets this machine do it: a container usually does not. Other
# programs on the machine lose their cached files too while this runs.
set -euo pipefail

cli=$(realpath "${1:?usage: $0 CLI TREE [WORK_DIR]}")
tree=$(realpath "${2:?usage: $0 CLI TREE [WORK_DIR]}")
work=${3:-/tmp/arklist-cold}
runs=${RUNS:-5}
sort=${SORT:-0}
threads=${THREADS:-"1 2 4 8"}

command -v hyperfine >/dev/null || { echo "$0: hyperfine is missing" >&2; exit 1; }
[[ -x "$cli" ]] || { echo "$0: $cli is not a program" >&2; exit 1; }
drop='sync; echo 3 > /proc/sys/vm/drop_caches'
if ! sh -c "$drop" 2>/dev/null; then
  echo "$0: cannot drop the page cache here (needs root, and a kernel that allows it)" >&2
  exit 1
fi

mkdir -p "$work"
out="$work/cold.ARK"
args=()
for n in $threads; do
  args+=(-n "readahead $n"
    "$cli search --start $tree --sort $sort --readahead $n -o $out >/dev/null")
done
args+=(-n "default" "$cli search --start $tree --sort $sort -o $out >/dev/null")

hyperfine --runs "$runs" --prepare "$drop" --export-json "$work/cold-search.json" "${args[@]}"
rm -f "$out"
