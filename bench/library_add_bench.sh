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

DEFAULT_WORK=/tmp/arklist-library-bench
# shellcheck source=one_catalog.sh
source "$(dirname "$(realpath "$0")")/one_catalog.sh"

hyperfine --warmup 1 --runs "$runs" --prepare "rm -f $work/out.db $work/library.sqlite" \
  --export-markdown "$work/library.md" \
  "$cli export --format sqlite -o $work/out.db $catalog" \
  "$cli library --db $work/library.sqlite add $catalog"
