#!/usr/bin/env bash
# Runs a vellora-trim (the one from the package, in CI) on a small folder: a
# dry run writes nothing, a run writes one file per scan and says so on
# standard output, a file that is no scan is reported and gives status 1.
#   scripts/trim-smoke-test.sh PROGRAM
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$1
work=$(mktemp -d /tmp/vellora-trim-smoke.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "trim smoke test: $*" >&2; exit 1; }

mkdir -p "$work/roll" "$work/out"
cp "$root/tests/smoke/scan.tif" "$work/roll/frame1.tif"
cp "$root/tests/smoke/scan.tif" "$work/roll/frame2.tif"
"$program" --help | grep -q "^Использование: vellora-trim" || fail "no Russian help"

"$program" --dry-run --rect 2,2,10,8 --out "$work/out" "$work/roll" >"$work/dry"
[ -z "$(ls -A "$work/out")" ] || fail "the dry run wrote files"

"$program" --rect 2,2,10,8 --out "$work/out" "$work/roll" >"$work/run"
cmp -s "$work/dry" "$work/run" || fail "the dry run and the run said different things"
printf '%s\t2,2,10,8\n' "$work/out/frame1.tif" "$work/out/frame2.tif" | cmp -s - "$work/run" ||
  fail "unexpected standard output: $(cat "$work/run")"
[ "$(ls "$work/out")" = "$(printf 'frame1.tif\nframe2.tif')" ] || fail "unexpected files: $(ls "$work/out")"

echo "not a scan" >"$work/roll/frame3.tif"
status=0
"$program" --rect 2,2,10,8 --out "$work/out" "$work/roll" >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "status $status for a folder with a refused file"
grep -q "frame3.tif: отклонён" "$work/err" || fail "the refused file was not reported: $(cat "$work/err")"
echo "trim smoke test: passed"
