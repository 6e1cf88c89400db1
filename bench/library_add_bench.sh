#!/usr/bin/env bash
# Times adding one catalog to a new SQLite library against the SQLite export
# of the same catalog into a new database, with hyperfine, in one run:
#
#   export --format sqlite -o OUT.db        CATALOG
#   library --db LIBRARY.sqlite add         CATALOG
#
# usage: bench/library_add_bench.sh BUILD_DIR [100k|1m] [WORK_DIR]
# The tree is made once by bench/make_tree.py in WORK_DIR (default
# /tmp/arklist-library-bench) and searched once into WORK_DIR/PRESET.ARK.
# RUNS (default 5) sets the runs per command.
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD_DIR [100k|1m] [WORK_DIR]}")
preset=${2:-1m}
work=${3:-/tmp/arklist-library-bench}
runs=${RUNS:-5}
here=$(dirname "$(realpath "$0")")
cli="$build/bin/arklist-cli"
tree="$work/tree-$preset"
catalog="$work/$preset.ARK"

command -v hyperfine >/dev/null || { echo "$0: hyperfine is missing" >&2; exit 1; }
[[ -x "$cli" ]] || { echo "$0: $cli is missing; build the arklist-cli target" >&2; exit 1; }
mkdir -p "$work"
[[ -d "$tree" ]] || python3 "$here/make_tree.py" --preset "$preset" "$tree"
[[ -f "$catalog" ]] || "$cli" search --start "$tree" --sort 0 -o "$catalog" >/dev/null

hyperfine --warmup 1 --runs "$runs" --prepare "rm -f $work/out.db $work/library.sqlite" \
  --export-markdown "$work/library.md" \
  "$cli export --format sqlite -o $work/out.db $catalog" \
  "$cli library --db $work/library.sqlite add $catalog"
