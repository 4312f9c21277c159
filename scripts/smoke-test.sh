#!/usr/bin/env bash
# Starts the built program on a real X server (Xvfb, the xcb platform) with a
# small scan named on the command line, waits until the window system shows
# the file in the window's title, ends the program with SIGTERM and checks that
# it ended with status 0 and wrote its settings where it keeps them: beside a
# portable copy, and in $HOME/.config/vellora/ when installed.
#   scripts/smoke-test.sh [BUILD-DIR]      (default build)
# Every wait is bounded; Xvfb and the program are ended on every path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
scan="$root/tests/smoke/scan.tif"
work=$(mktemp -d /tmp/vellora-smoke.XXXXXX)
xvfb=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "smoke test: $*" >&2; [ -f "$work/log" ] && cat "$work/log" >&2; exit 1; }

# Xvfb picks a free display itself and writes its number once it listens.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb
unset XDG_CONFIG_HOME

# The title of the program's top-level window as the window system holds it.
window_title() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qw "$1"; then
      xprop -id "$id" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'
    fi
  done
}

# run_case NAME PROGRAM SETTINGS-FOLDER ELSEWHERE: runs PROGRAM with the scan,
# then expects both settings files in SETTINGS-FOLDER and none in ELSEWHERE.
run_case() {
  local name=$1 program=$2 settings=$3 elsewhere=$4 title="" status=0
  export HOME="$work/home-$name"
  mkdir -p "$HOME"
  "$program" "$scan" >"$work/log" 2>&1 &
  program_pid=$!
  for _ in $(seq 200); do
    title=$(window_title "$program_pid")
    [[ "$title" == *"scan.tif" ]] && break
    kill -0 "$program_pid" 2>/dev/null || fail "$name: the program ended by itself"
    sleep 0.1
  done
  [[ "$title" == *"scan.tif" ]] || fail "$name: the title never showed the file (last: '$title')"
  # The window system sees the window's own title, with nothing appended.
  [[ "$title" == "Веллора v."* ]] || fail "$name: unexpected title '$title'"

  kill -TERM "$program_pid"
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program_pid" 2>/dev/null && fail "$name: the program did not end after SIGTERM"
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "$name: exit status $status after SIGTERM"
  for file in Vellora.ini VelloraFrames.txt; do
    [ -s "$settings/$file" ] || fail "$name: no $file in $settings"
    [ -e "$elsewhere/$file" ] && fail "$name: $file also in $elsewhere"
  done
  grep -q '^FlagShowHelp=0' "$settings/Vellora.ini" || fail "$name: the settings were not written whole"
  echo "smoke test, $name: title '$title', settings in ${settings#"$work"/}"
}

mkdir -p "$work/portable"
cp "$build/ui/vellora" "$work/portable/"
run_case portable "$work/portable/vellora" "$work/portable" "$work/home-portable/.config/vellora"

cmake --install "$build" --prefix "$work/installed" >/dev/null
run_case installed "$work/installed/bin/vellora" "$work/home-installed/.config/vellora" "$work/installed/bin"
