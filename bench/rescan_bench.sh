#!/usr/bin/env bash
# Times a re-scan against the full search of the same tree, in one hyperfine
# run, warm or from a cold page cache:
#
#   full    arklist-cli search --start TREE --sort S -o full.ARK >/dev/null
#   reuse   arklist-cli search --start TREE --sort S --reuse c.ARK --library lib.sqlite
#           -o new.ARK >/dev/null
#   rescan  arklist-cli library --db lib.sqlite rescan c.ARK   (the search with reuse,
#           the catalog written in place and its library entry replaced)
#   floor   find TREE -iname '*.zip' -printf '%i %s %T@\n' >/dev/null  (the tree walk
#           with one stat per archive: no re-scan can do less)
#
# c.ARK and its library entry (with every archive's stat) are made once by
# two re-scans of a catalog of TREE. Before every run they are put back as
# they were, and CHANGED archives (spread over the tree) are touched: a new
# modification time, so that a re-scan must read them again.
#
# usage: bench/rescan_bench.sh CLI TREE CHANGED [WORK_DIR]
# CLI is the arklist-cli to time. TREE a tree of bench/make_tree.py. RUNS
# (default 5) sets the runs per command, SORT (default 0: as found, so that
# the sort, the same in both, does not hide the search) the sort option,
# COLD=1 drops the page cache before every run (root, and a kernel that
# allows it), KEEP=1 takes the catalog and library of an earlier run in
# WORK_DIR instead of making them again, NO_RESCAN=1 leaves the rescan row out (at 10,000,000 members
# its library entry alone takes most of a minute to write). The JSON goes to
# WORK_DIR/rescan.json (WORK_DIR default /tmp/arklist-rescan).
set -euo pipefail

cli=$(realpath "${1:?usage: $0 CLI TREE CHANGED [WORK_DIR]}")
tree=$(realpath "${2:?usage: $0 CLI TREE CHANGED [WORK_DIR]}")
changed=${3:?usage: $0 CLI TREE CHANGED [WORK_DIR]}
work=${4:-/tmp/arklist-rescan}
runs=${RUNS:-5}
sort=${SORT:-0}

command -v hyperfine >/dev/null || { echo "$0: hyperfine is missing" >&2; exit 1; }
mkdir -p "$work"
cat="$work/c.ARK" lib="$work/lib.sqlite"
if [[ ${KEEP:-0} == 1 && -f $work/c.base ]]; then
  # The catalog and library of an earlier run of the same tree.
  cp -p "$work/c.base" "$cat"
  cp -p "$work/lib.base" "$lib"
else
  rm -f "$cat" "$lib" "$work/c.base" "$work/lib.base"
  "$cli" search --start "$tree" --sort "$sort" -o "$cat" >/dev/null
  "$cli" library --db "$lib" add "$cat"
  "$cli" library --db "$lib" rescan "$cat" 2>/dev/null
  "$cli" library --db "$lib" rescan "$cat"
  cp -p "$cat" "$work/c.base"
  cp -p "$lib" "$work/lib.base"
fi

# Every k-th archive of the tree, in the walk's order of find.
find "$tree" -iname '*.zip' | sort | awk -v n="$changed" -v total="$(find "$tree" -iname '*.zip' | wc -l)" \
  'BEGIN { k = int(total / n); if (k < 1) k = 1 } (NR - 1) % k == 0 && c < n { print; c++ }' \
  >"$work/changed.txt"
echo "$(wc -l <"$work/changed.txt") of $(find "$tree" -iname '*.zip' | wc -l) archives changed before every run" >&2

prepare="xargs -a '$work/changed.txt' -d '\n' touch"
rows=(-n rescan "'$cli' library --db '$lib' rescan '$cat'")
if [[ ${NO_RESCAN:-0} == 1 ]]; then
  rows=()
else
  # Only the rescan row changes them.
  prepare="cp -p '$work/c.base' '$cat'; cp -p '$work/lib.base' '$lib'; $prepare"
fi
if [[ ${COLD:-0} == 1 ]]; then
  drop='sync; echo 3 > /proc/sys/vm/drop_caches'
  sh -c "$drop" 2>/dev/null || { echo "$0: cannot drop the page cache here" >&2; exit 1; }
  prepare="$prepare; $drop"
fi

hyperfine --runs "$runs" --warmup 1 --export-json "$work/rescan.json" --prepare "$prepare" \
  -n full "'$cli' search --start '$tree' --sort $sort -o '$work/full.ARK' >/dev/null" \
  -n reuse "'$cli' search --start '$tree' --sort $sort --reuse '$cat' --library '$lib' -o '$work/new.ARK' >/dev/null" \
  "${rows[@]}" \
  -n floor "find '$tree' -iname '*.zip' -printf '%i %s %T@\n' >/dev/null"

# The re-scan's catalog is the full search's, byte for byte.
cmp "$work/full.ARK" "$work/new.ARK"
python3 - "$work/rescan.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print("medians (s): " + ", ".join(f"{k} {v:.3f}" for k, v in r.items()))
print(", ".join(f"{k}/full {r[k] / r['full']:.3f}" for k in r if k != "full") +
      f", reuse/floor {r['reuse'] / r['floor']:.1f}")
PY
