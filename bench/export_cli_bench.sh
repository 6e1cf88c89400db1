#!/usr/bin/env bash
# Times arklist-cli export of one catalog in every format, with hyperfine:
#
#   export --format csv      -o OUT.csv   CATALOG
#   export --format jsonl    -o OUT.jsonl CATALOG
#   export --format sqlite   -o OUT.db    CATALOG   (a new database each run)
#   export --format postgres --db URL     CATALOG   (the catalog's rows replaced each run)
#
# usage: bench/export_cli_bench.sh BUILD_DIR [100k|1m] [WORK_DIR]
# The tree is made once by bench/make_tree.py in WORK_DIR (default
# /tmp/arklist-export-bench) and searched once into WORK_DIR/PRESET.ARK.
# PostgreSQL runs on a server of the script's own (initdb in WORK_DIR/pg, a
# socket in that folder, stopped at the end; as "nobody" when run as root)
# when Debian's postgresql package is installed; it is left out otherwise.
# RUNS (default 5) sets the runs per command.
set -euo pipefail

DEFAULT_WORK=/tmp/arklist-export-bench
# shellcheck source=one_catalog.sh
source "$(dirname "$(realpath "$0")")/one_catalog.sh"

commands=(
  "$cli export --format csv -o $work/out.csv $catalog"
  "$cli export --format jsonl -o $work/out.jsonl $catalog"
)
hyperfine -N --warmup 1 --runs "$runs" --export-markdown "$work/stream.md" "${commands[@]}"
hyperfine --warmup 1 --runs "$runs" --prepare "rm -f $work/out.db" \
  --export-markdown "$work/sqlite.md" "$cli export --format sqlite -o $work/out.db $catalog"

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | tail -1 || true)
if [[ -z "$pgbin" ]]; then
  echo "$0: no PostgreSQL server programs; the postgres export is left out" >&2
  exit 0
fi
pg="$work/pg"
rm -rf "$pg" && mkdir -p "$pg"
as=()
if [[ $(id -u) == 0 ]]; then chown nobody "$pg"; as=(runuser -u nobody --); fi
"${as[@]}" "$pgbin/initdb" -D "$pg/data" -U arklist -A trust -E UTF8 >"$pg/initdb.log"
"${as[@]}" "$pgbin/pg_ctl" -D "$pg/data" -l "$pg/log" -w \
  -o "-k $pg -c listen_addresses=''" start >/dev/null
trap '"${as[@]}" "$pgbin/pg_ctl" -D "$pg/data" -m fast stop >/dev/null' EXIT
url="postgresql:///postgres?host=$pg&user=arklist"
hyperfine -N --warmup 1 --runs "$runs" --export-markdown "$work/postgres.md" \
  "$cli export --format postgres --db $url $catalog"
