#!/usr/bin/env bash
# Installs what is missing, builds Arklist and its tests in build/ and runs
# every test. With --ci (continuous integration) a compiler warning fails
# the build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh "$@"
werror=OFF
if [[ "${1:-}" == "--ci" ]]; then
  werror=ON
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DARKLIST_WERROR="$werror"
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
