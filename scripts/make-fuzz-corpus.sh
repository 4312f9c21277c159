#!/usr/bin/env bash
# Writes the fuzz targets' seed corpus into a folder outside the repository:
#   scripts/make-fuzz-corpus.sh [FOLDER] [FUZZ-BUILD-DIR]
# FOLDER defaults to /var/tmp/vellora-fuzz/seeds and is emptied first. The
# generator comes from the fuzz build (preset "fuzz"), built here if needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-/var/tmp/vellora-fuzz/seeds}
build=${2:-"$root/build-fuzz"}

if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset fuzz -B "$build" >/dev/null)
fi
cmake --build "$build" --target make_fuzz_corpus -j 2 >/dev/null

mkdir -p "$folder"
find "$folder" -mindepth 1 -maxdepth 1 -type f -delete
# libtiff leaves its EXIF and GPS directories' fields unfreed at exit.
LSAN_OPTIONS=suppressions=$root/cmake/lsan.supp:print_suppressions=0 "$build/fuzz/make_fuzz_corpus" "$folder"
