#!/usr/bin/env bash
# Installs what is missing, builds Arklist in build/ and starts the program
# from its folder build/bin.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DARKLIST_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)"
exec build/bin/arklist "$@"
