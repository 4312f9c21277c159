#!/usr/bin/env bash
# Writes the benchmark input files once (about 1.5 GB), outside the repository:
#   scripts/make-bench-inputs.sh [folder] [build-dir]
# Default folder /var/tmp/vellora-bench; the benchmarks read VELLORA_BENCH_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-/var/tmp/vellora-bench}
build=${2:-"$root/build-bench"}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLORA_BUILD_UI=OFF >/dev/null
cmake --build "$build" --target make_bench_inputs
"$build/bench/tools/make_bench_inputs" "$folder"
# The compressed copies of the little-endian scan, written by libtiff.
for packing in "lzw:lzw" "deflate-p2:zip:2"; do
  name=${packing%%:*}
  method=${packing#*:}
  [ -e "$folder/scan-$name.tif" ] || tiffcp -c "$method" -r 16 "$folder/scan-le.tif" "$folder/scan-$name.tif"
done
