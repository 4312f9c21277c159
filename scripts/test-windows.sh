#!/usr/bin/env bash
# Runs the Windows build (scripts/build-windows.sh) under Wine: the test
# programs of the platform layer, the codec and the imaging; then
# vellora-trim.exe on a folder with a Cyrillic name (an uncompressed, an LZW
# and a Deflate scan, a strip of four frames), whose outputs, standard
# output and exit statuses must be the Linux build's, byte for byte but for
# the processing note's moment; and a write killed part way, which must
# leave no output and must not hinder the next run.
#   scripts/test-windows.sh [LINUX_VELLORA_TRIM] [LINUX_BUILD]
# The Linux build (default build, its vellora-trim in ui/ or trim/) also
# gives the synthetic scans (tests/support/make_test_scan).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows
linux_build=$(realpath "${2:-$root/build}")
linux_trim=${1:-$linux_build/ui/vellora-trim}
[ -x "$linux_trim" ] || linux_trim=$linux_build/trim/vellora-trim
linux_trim=$(realpath "$linux_trim")
windows_trim=$build/vellora-trim.exe
fail() { echo "windows test: $*" >&2; exit 1; }
[ -f "$windows_trim" ] || fail "no $windows_trim: run scripts/build-windows.sh first"
[ -x "$linux_trim" ] || fail "no Linux vellora-trim at $linux_trim"
cmake --build "$linux_build" --target make_test_scan >/dev/null
make_scan=$linux_build/tests/support/make_test_scan
command -v tiffcp >/dev/null || fail "tiffcp is missing: scripts/install-deps.sh installs it"

# Wine hands the arguments over in the locale's character set: UTF-8, or
# the Cyrillic names arrive broken.
export LC_ALL=C.UTF-8
export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d /tmp/vellora-windows.XXXXXX)
writer=""
cleanup() {
  [ -n "$writer" ] && kill -KILL "$writer" 2>/dev/null
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
started=$SECONDS
stage() { echo; echo "== $* (at $((SECONDS - started)) s)"; }
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1

stage "The test programs under Wine"
for program in platform/platform_tests codec/codec_tests imaging/imaging_tests; do
  echo "$program"
  timeout -k 10 600 wine "$build/tests/$program.exe" --gtest_brief=1 >"$work/tests.log" 2>&1 ||
    { cat "$work/tests.log"; fail "$program failed under Wine"; }
  grep -E "^\[  (PASSED|SKIPPED) " "$work/tests.log" || true
done

stage "vellora-trim.exe beside the Linux build's vellora-trim"
cd "$work"
roll="Плёнка 2024"
mkdir "$roll"
"$make_scan" frame "$roll/кадр.tif"
tiffcp -c lzw "$roll/кадр.tif" "$roll/кадр-lzw.tif"
tiffcp -c zip "$roll/кадр.tif" "$roll/кадр-deflate.tif"
"$make_scan" strip "$roll/полоска.tif"

# The processing note states the moment of the save: that alone may differ.
without_note_time() { perl -0777 -pe 's/(% at ).{23}/${1}XXXXXXXXXXXXXXXXXXXXXXX/s' "$1"; }

# NAME ARGUMENTS...: the same command line for both, from this folder, the
# outputs into NAME-linux and NAME-windows; then everything compared.
run_both() {
  local name=$1 status f
  shift
  for side in linux windows; do
    mkdir "out"
    status=0
    if [ "$side" = linux ]; then
      "$linux_trim" "$@" >"$name-$side.out" 2>"$name-$side.err" || status=$?
    else
      timeout -k 10 300 wine "$windows_trim" "$@" >"$name-$side.out" 2>"$name-$side.err" || status=$?
      # Windows writes CR LF and '\' between names.
      sed -i 's/\r$//; s/\\/\//g' "$name-$side.out" "$name-$side.err"
    fi
    echo "$status" >"$name-$side.status"
    mv "out" "$name-$side"
  done
  cmp -s "$name-linux.status" "$name-windows.status" ||
    fail "$name: exit status $(cat "$name-windows.status") on Windows, $(cat "$name-linux.status") on Linux"
  diff "$name-linux.out" "$name-windows.out" || fail "$name: the standard outputs differ"
  diff "$name-linux.err" "$name-windows.err" || fail "$name: the messages differ"
  [ "$(ls "$name-linux")" = "$(ls "$name-windows")" ] ||
    fail "$name: other files: $(ls "$name-windows") on Windows, $(ls "$name-linux") on Linux"
  for f in "$name-linux"/*; do
    [ -e "$f" ] || continue
    cmp -s <(without_note_time "$f") <(without_note_time "$name-windows/${f##*/}") ||
      fail "$name: ${f##*/} differs from the Linux build's"
  done
  echo "$name: status $(cat "$name-linux.status"), $(ls "$name-linux" | wc -l) files alike"
}

run_both frames --frame 440x290 --out out "$roll"
run_both rect --rect 100,50,300,200 --out out "$roll"
run_both turned --rect 10,20,200,300 --turn cw --mirror --uncompressed --out out "$roll/кадр-deflate.tif"
run_both no-frame --frame 200x100 --out out "$roll/кадр-lzw.tif"
run_both bad-option --bogus "$roll"
echo "не скан" >"$roll/заметки.tif"
run_both refused --rect 100,50,300,200 --out out "$roll"
rm "$roll/заметки.tif"
grep -q "заметки.tif" refused-windows.err || fail "the refused file was not named on Windows"

# cmd.exe leaves a wildcard to the program: vellora-trim.exe expands it as the
# shell did for the Linux build, hidden names left out.
mkdir glob-linux glob-windows
: >"$roll/.кадр-скрытый.tif"
"$linux_trim" --rect 100,50,300,200 --out glob-linux "$roll"/*-*.tif >/dev/null
timeout -k 10 300 wine "$windows_trim" --rect 100,50,300,200 --out glob-windows "$roll/*-*.tif" >/dev/null ||
  fail "a wildcard: vellora-trim.exe failed"
rm "$roll/.кадр-скрытый.tif"
[ "$(ls glob-linux)" = "$(ls glob-windows)" ] ||
  fail "a wildcard: $(ls glob-windows) on Windows, $(ls glob-linux) on Linux"
echo "a wildcard: $(ls glob-windows | wc -l) files, as the shell expanded it"

stage "A write killed part way"
. "$root/scripts/resume-test-roll.sh"
mkdir big kill linux-big
write_scan "big/большой.tif" 8000 8000
"$linux_trim" --rect 0,0,8000,8000 --out linux-big big >/dev/null
wine "$windows_trim" --rect 0,0,8000,8000 --out kill big >/dev/null 2>"$work/killed.err" &
writer=$!
for _ in $(seq 600); do
  [ -n "$(find kill -name '.vellora-*.tmp' -size +1M)" ] && break
  kill -0 "$writer" 2>/dev/null || break
  sleep 0.05
done
kill -KILL "$writer" 2>/dev/null || fail "the write ended before it could be killed"
wait "$writer" 2>/dev/null || true
writer=""
wineserver -w
[ ! -e "kill/большой.tif" ] || fail "a killed write left its output"
leftover=$(ls -A kill)
for name in $leftover; do
  [[ "$name" == .vellora-*.tmp ]] || fail "a killed write left $name"
done
echo "left by the killed write: ${leftover:-nothing}"
status=0
timeout -k 10 300 wine "$windows_trim" --rect 0,0,8000,8000 --out kill big >/dev/null 2>"$work/rerun.err" || status=$?
[ "$status" -eq 0 ] || fail "the run after the kill: status $status: $(cat "$work/rerun.err")"
cmp -s <(without_note_time "kill/большой.tif") <(without_note_time "linux-big/большой.tif") ||
  fail "the run after the kill wrote another file than Linux"
for name in $(ls -A kill); do
  [ "$name" = "большой.tif" ] || [[ " $leftover " == *" $name "* ]] || fail "the run after the kill left $name"
done
echo "the next run wrote the whole file; the temporary, a minute old at most, waits for a later run"
stage "All done"
