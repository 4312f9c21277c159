#!/usr/bin/env bash
# Runs vellora-trim under GNU parallel with two job slots over a folder of
# scans, kills one job with SIGKILL part way (parallel then stops the other
# with SIGTERM and starts nothing new), runs the same command again and
# checks that the second run did only the rest: every output there once and
# whole, none written twice, no temporary left, every source in the report.
# Installs GNU parallel (and tiffcmp) when missing.
#   scripts/parallel-test.sh [VELLORA_TRIM]   (default build/ui/vellora-trim)
# Every wait is bounded; the jobs and the folder go on every path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/ui/vellora-trim}")
[ -x "$program" ] || { echo "parallel test: no program at $program" >&2; exit 1; }

"$(dirname "$0")/install-packages.sh" parallel libtiff-tools procps
# moreutils has a program of the same name that takes other options.
parallel --version 2>/dev/null | grep -q "^GNU parallel" ||
  { echo "parallel test: $(command -v parallel) is not GNU parallel" >&2; exit 1; }

work=$(mktemp -d /tmp/vellora-parallel.XXXXXX)
run=""
cleanup() {
  # parallel ends its running jobs itself on SIGTERM.
  if [ -n "$run" ] && kill -TERM "$run" 2>/dev/null; then
    for _ in $(seq 50); do kill -0 "$run" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$run" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
fail() { echo "parallel test: $*" >&2; exit 1; }
# Keeps parallel's own files out of the user's home.
export PARALLEL_HOME="$work/parallel-home"

. "$root/scripts/resume-test-roll.sh"

mkdir -p "$work/scans" "$work/out" "$work/reference"
write_scan "$work/scan.tif" 3000 2000
make_roll "$work/scan.tif" "$work/scans" 16
rect=16,8,2900,1900
"$program" --rect "$rect" --out "$work/reference" "$work/scan.tif" >/dev/null
report="$work/report.jsonl"
trim=(parallel -j2 --halt 'now,fail=1' "$program" --rect "$rect" --skip-existing --report "$report"
  --out "$work/out" ::: "${sources[@]}")

# First run: once an output is there, a job still running is killed.
"${trim[@]}" >/dev/null 2>"$work/first.err" &
run=$!
for _ in $(seq 2000); do
  if [ -n "$(ls "$work/out")" ] || ! kill -0 "$run" 2>/dev/null; then break; fi
  sleep 0.01
done
killed=""
for _ in $(seq 2000); do
  kill -0 "$run" 2>/dev/null || break
  for job in $(pgrep -P "$run" || true); do
    # A job just forked may not run the program yet; one about to end could
    # end between the look and the kill, so it is stopped first and killed
    # only once it stands still, not finished.
    [ "$(readlink "/proc/$job/exe" 2>/dev/null)" = "$program" ] || continue
    kill -STOP "$job" 2>/dev/null || continue
    state=""
    for _ in $(seq 50); do
      state=$(sed 's/.*) //' "/proc/$job/stat" 2>/dev/null | cut -c1)
      [ "$state" = T ] || [ "$state" = Z ] || [ -z "$state" ] && break
      sleep 0.01
    done
    if [ "$state" = T ]; then
      kill -KILL "$job" && killed=$job && break
    fi
    kill -CONT "$job" 2>/dev/null || true
  done
  [ -n "$killed" ] && break
  sleep 0.01
done
for _ in $(seq 300); do kill -0 "$run" 2>/dev/null || break; sleep 0.1; done
kill -0 "$run" 2>/dev/null && fail "the first run did not end after the kill"
status=0; wait "$run" || status=$?
run=""
[ -n "$killed" ] || fail "the first run ended before a job could be killed"
[ "$status" -ne 0 ] || fail "parallel did not notice the killed job"
first_outputs=$(listing "$work/out")
left=$((${#sources[@]} - $(grep -c . <<<"$first_outputs" || true)))
[ "$left" -gt 0 ] || fail "the first run wrote every output despite the kill"
first_lines=$(grep -c '^' "$report" || true)
echo "first run: job $killed killed, $left of ${#sources[@]} outputs left"

# Second run, the same command: it must finish the rest and succeed.
timeout -k 5 60 "${trim[@]}" >/dev/null 2>"$work/second.err" ||
  fail "the second run failed: $(cat "$work/second.err")"

check_outputs "$work/out" "$work/reference/scan.tif" "$first_outputs"

# The report: whole lines only, and one per source from the second run,
# "skipped" for what the first run left and "written" for the rest.
grep -q '^{"path":".*}$' "$report" || fail "the report has no lines"
if grep -v '^{"path":".*}$' "$report" | grep -q .; then fail "torn report lines: $(cat "$report")"; fi
second=$(tail -n +"$((first_lines + 1))" "$report")
[ "$(printf '%s\n' "$second" | grep -c '^')" -eq "${#sources[@]}" ] ||
  fail "the second run reported $(printf '%s\n' "$second" | grep -c '^') lines for ${#sources[@]} sources"
for s in "${sources[@]}"; do
  name=$(basename "$s")
  if grep -q "^$name " <<<"$first_outputs"; then want=skipped; else want=written; fi
  grep -qF "{\"path\":\"$s\",\"status\":\"$want\"," <<<"$second" ||
    fail "the second run did not report $s as $want: $(grep -F "\"$s\"" "$report")"
done
echo "parallel test: passed"
