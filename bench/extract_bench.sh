#!/usr/bin/env bash
# arklist-cli extract of one member of a 1 GiB archive beside unzip and
# bsdtar taking the same member out, in one hyperfine run, so that the
# ratios compare like with like.
#
#   bench/extract_bench.sh [BUILD] [WORK]
#
# The archive holds 15 stored members of 64 MiB of random bytes and one
# deflated member of 64 MiB of text in the middle (made once in WORK with
# Info-ZIP zip). Each command writes the member to a file in WORK: unzip
# and bsdtar by their own extraction, and by -p / -xOf to a file too.
set -euo pipefail
build=${1:-build}
work=${2:-/tmp/arklist-extract-bench}
cli="$(realpath "$build")/bin/arklist-cli"
[[ -x $cli ]] || cli="$(realpath "$build")/arklist-cli"
mkdir -p "$work"
cd "$work"
if [[ ! -f big.zip ]]; then
  mkdir -p src
  for i in $(seq -w 1 15); do
    head -c 64M /dev/urandom >"src/filler$i.bin"
  done
  python3 -c '
import random, sys
random.seed(1)
words = [("w%d" % i) for i in range(5000)]
with open("src/member.txt", "w") as f:
    n = 0
    while n < 64 << 20:
        line = " ".join(random.choice(words) for _ in range(12)) + "\n"
        f.write(line); n += len(line)
'
  (cd src && zip -q -0 ../big.zip filler0[1-7].bin && zip -q -6 ../big.zip member.txt &&
    zip -q -0 ../big.zip filler0[8-9].bin filler1*.bin)
  rm -rf src
fi
"$cli" search --start "$work" -o "$work/cat.ARK" >/dev/null
rm -rf out && mkdir -p out
hyperfine --warmup 2 --runs 10 \
  -n arklist-cli "$cli extract $work/cat.ARK --glob member.txt -C out --overwrite >/dev/null" \
  -n 'unzip -o' "unzip -q -o big.zip member.txt -d out" \
  -n 'unzip -p' "unzip -p big.zip member.txt >out/piped.txt" \
  -n 'bsdtar -xOf' "bsdtar -xOf big.zip member.txt >out/piped.txt"
