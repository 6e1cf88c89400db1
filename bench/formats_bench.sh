#!/usr/bin/env bash
# Times the listing of the other archive formats against bsdtar and GNU
# tar, and the ZIP family under another name against the same tree named
# .zip, in one hyperfine run each, and prints the ratios:
#
#   a 7z and an ISO 9660 image of 10,000 small members:
#     arklist-cli search --types 7z|iso   beside   bsdtar -tf
#   a .tar.gz of about SIZE_MB (default 1024) MB of data:
#     arklist-cli search --types tar.gz   beside   tar -tzf
#   a tree of 10,000 archives (bench/make_tree.py) named .jar:
#     arklist-cli search --types jar      beside   the same tree named .zip
#
# usage: bench/formats_bench.sh BUILD_DIR [WORK_DIR]
# The inputs are made once in WORK_DIR (default /tmp/arklist-bench-formats)
# and kept. RUNS (default 5) sets the runs per command. There is no free
# writer of RAR on Debian, so no RAR of 10,000 members can be made here.
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD_DIR [WORK_DIR]}")
work=${2:-/tmp/arklist-bench-formats}
runs=${RUNS:-5}
size_mb=${SIZE_MB:-1024}
here=$(dirname "$(realpath "$0")")
cli="$build/bin/arklist-cli"

for tool in hyperfine bsdtar tar 7z genisoimage python3; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done
[[ -x "$cli" ]] || { echo "$0: $cli is missing; build the arklist-cli target" >&2; exit 1; }
mkdir -p "$work"

# 10,000 members of 100 bytes each in 100 folders.
if [[ ! -d "$work/members" ]]; then
  python3 - "$work/members" <<'PY'
import os, sys
root = sys.argv[1]
for d in range(100):
    os.makedirs(f"{root}/d{d:03}")
    for f in range(100):
        with open(f"{root}/d{d:03}/member-{f:03}.txt", "w") as out:
            out.write(f"{d} {f} ".ljust(99, "x") + "\n")
PY
fi
for kind in 7z iso; do
  mkdir -p "$work/$kind"
done
[[ -f "$work/7z/a.7z" ]] || (cd "$work/members" && 7z a -bd -bso0 -t7z "$work/7z/a.7z" .)
[[ -f "$work/iso/a.iso" ]] ||
  genisoimage -quiet -R -J -o "$work/iso/a.iso" "$work/members"
# Random bytes written as base64 text: they compress as text does (to about
# three quarters), so the gzip stream is inflated, not copied from stored
# blocks as incompressible data would be.
mkdir -p "$work/targz"
if [[ ! -f "$work/targz/a.tar.gz" ]]; then
  mkdir -p "$work/big"
  for i in $(seq 1 $((size_mb / 64))); do
    head -c $((48 * 1024 * 1024)) /dev/urandom | base64 > "$work/big/part-$i.txt"
  done
  tar -czf "$work/targz/a.tar.gz" -C "$work/big" .
  rm -rf "$work/big"
fi
[[ -d "$work/tree-zip" ]] ||
  python3 "$here/make_tree.py" --dirs 100 --archives 10000 --members 10 "$work/tree-zip"
if [[ ! -d "$work/tree-jar" ]]; then
  cp -r "$work/tree-zip" "$work/tree-jar"
  find "$work/tree-jar" -name '*.zip' -exec sh -c 'for f; do mv "$f" "${f%.zip}.jar"; done' sh {} +
fi

json="$work/formats.json"
hyperfine --warmup 1 --runs "$runs" --export-json "$json" \
  -n "arklist 7z" "$cli search --start $work/7z --types 7z" \
  -n "bsdtar 7z" "bsdtar -tf $work/7z/a.7z" \
  -n "arklist iso" "$cli search --start $work/iso --types iso" \
  -n "bsdtar iso" "bsdtar -tf $work/iso/a.iso" \
  -n "arklist tar.gz" "$cli search --start $work/targz --types tar.gz" \
  -n "tar tar.gz" "tar -tzf $work/targz/a.tar.gz" \
  -n "arklist jar tree" "$cli search --start $work/tree-jar --types jar" \
  -n "arklist zip tree" "$cli search --start $work/tree-zip" \
  >/dev/null
python3 - "$json" <<'PY'
import json, sys
t = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
for a, b in [("arklist 7z", "bsdtar 7z"), ("arklist iso", "bsdtar iso"),
             ("arklist tar.gz", "tar tar.gz"), ("arklist jar tree", "arklist zip tree")]:
    print(f"{a:18} {t[a]*1000:9.1f} ms   {b:18} {t[b]*1000:9.1f} ms   ratio {t[a]/t[b]:.2f}")
PY
