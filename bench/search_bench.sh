#!/usr/bin/env bash
# Times a whole disk search against two other listers of the same archives,
# in one hyperfine run, and prints members per second for each:
#
#   arklist-cli search --start TREE --sort 0 -o x.ARK   (as found)
#   arklist-cli search --start TREE --sort 1 -o x.ARK   (by element name)
#   zipinfo -1 'DIR/*.[zZ][iI][pP]', one process per directory
#   one Python process listing every archive with zipfile
#
# usage: bench/search_bench.sh BUILD_DIR [100k|1m] [WORK_DIR]
# The tree is made once by bench/make_tree.py in WORK_DIR (default
# /tmp/arklist-bench) and kept for later runs. RUNS (default 5) sets the
# runs per command; SORTS (default "0 1") the sort options timed. Sorted
# insertion shifts the later records on every insert, so --sort 1 grows
# with the square of the member count: at 1,000,000 members leave it out
# (SORTS=0) or give it one run of its own.
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD_DIR [100k|1m] [WORK_DIR]}")
preset=${2:-100k}
work=${3:-/tmp/arklist-bench}
here=$(dirname "$(realpath "$0")")
cli="$build/bin/arklist-cli"
tree="$work/tree-$preset"

for tool in hyperfine zipinfo python3; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done
[[ -x "$cli" ]] || { echo "$0: $cli is missing; build the arklist-cli target" >&2; exit 1; }

mkdir -p "$work"
[[ -d "$tree" ]] || python3 "$here/make_tree.py" --preset "$preset" "$tree"

members=$(python3 - "$tree" <<'EOF'
import os, sys, zipfile
n = 0
for d, _, files in os.walk(sys.argv[1]):
    for f in files:
        if f.lower().endswith(".zip"):
            n += len(zipfile.ZipFile(os.path.join(d, f)).infolist())
print(n)
EOF
)

lister="$here/list_zipfile.py"

# zipinfo reads further arguments as member filters, so it gets one quoted
# wildcard per directory and expands it itself; a directory without
# archives makes it fail, which is not an error here.
zipinfo_cmd="find '$tree' -type d -exec sh -c 'zipinfo -1 \"\$1/*.[zZ][iI][pP]\" || true' sh {} \\; >/dev/null"

json="$work/search-$preset.json"
cd "$work"
commands=()
for sort in ${SORTS:-0 1}; do
  commands+=(-n "arklist-cli --sort $sort"
             "'$cli' search --start '$tree' --sort $sort -o x$sort.ARK >/dev/null")
done
hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$json" "${commands[@]}" \
  -n "zipinfo per directory" "$zipinfo_cmd" \
  -n "python zipfile" "python3 '$lister' '$tree' >/dev/null"

python3 - "$json" "$members" <<'EOF'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
members = int(sys.argv[2])
print(f"\n{members:,} members")
print(f"| command | mean s | stddev s | members/s |")
print(f"|---|---:|---:|---:|")
for r in results:
    print(f"| {r['command']} | {r['mean']:.3f} | {r['stddev']:.3f} | {members / r['mean']:,.0f} |")
EOF
