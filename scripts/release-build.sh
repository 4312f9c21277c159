#!/usr/bin/env bash
# Configures and builds the Release tree that holds only the program, without
# tests and benchmarks; the start script and the package share it:
#   scripts/release-build.sh [build-dir]      (default build-release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-release"}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELLORA_BUILD_TESTS=OFF -DVELLORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target vellora vellora-trim -j "$(nproc)"
