#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then the
# formatting check (.clang-format), the program on a real X server, the Debian
# package and its checks; vellora-trim under GNU parallel and in a
# single-node Slurm; the Windows build (MinGW-w64) and its tests under Wine,
# its vellora-trim.exe against this build's; then the whole suite again under
# ASan + UBSan, the threaded code's tests under TSan, and each fuzz target for
# a bounded time on a freshly generated seed corpus.
# Any failure, sanitizer report or fuzz finding stops the script non-zero.
#   VELLORA_FUZZ_SECONDS  time per fuzz target (default 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)"

cd "$root"
started=$SECONDS
stage() { echo; echo "== $* (at $((SECONDS - started)) s)"; }

stage "Formatting of the tracked sources"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run -Werror

stage "The program on a real X server"
timeout -k 10 300 "$root/scripts/smoke-test.sh" "$root/build"

stage "The Debian package"
packages=$(mktemp -d /var/tmp/vellora-package.XXXXXX)
"$root/scripts/package.sh" "$packages" "$root/build" >/dev/null
deb=$(ls "$packages"/vellora_*.deb)
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
dpkg-deb -x "$deb" "$packages/root"
desktop-file-validate "$packages"/root/usr/share/applications/*.desktop
appstreamcli validate --no-net --explain "$packages"/root/usr/share/metainfo/*.xml
"$root/scripts/trim-smoke-test.sh" "$packages/root/usr/bin/vellora-trim"
rm -rf "$packages"

stage "vellora-trim under GNU parallel and in a single-node Slurm, a job killed and resumed"
timeout -k 60 180 "$root/scripts/parallel-test.sh" "$root/build/ui/vellora-trim"
timeout -k 60 300 "$root/scripts/cluster-test.sh" "$root/build/ui/vellora-trim"

stage "Windows: the cross build, its tests and vellora-trim.exe under Wine"
timeout -k 60 900 "$root/scripts/build-windows.sh"
timeout -k 60 600 "$root/scripts/test-windows.sh" "$root/build/ui/vellora-trim" "$root/build"

# The same options as the test presets, also for the test discovery that
# runs the instrumented test programs during the build.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/cmake/lsan.supp:print_suppressions=0
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

stage "ASan + UBSan: the whole suite"
cmake --preset asan-ubsan >/dev/null
cmake --build --preset asan-ubsan
ctest --preset asan-ubsan

# Only the programs whose code runs threads are built under TSan: the codec
# (strips encoded and proved on every core, the proof beside the write), the
# jobs and the render worker, the imaging operations that split rows, and the
# window, of which only the job, render and batch tests run here.
stage "TSan: codec, jobs, render worker, parallel imaging, the window's jobs"
cmake --preset tsan >/dev/null
tsan_targets=()
for target in codec_tests jobs_tests imaging_tests ui_tests; do
  if ninja -C build-tsan -t query "$target" >/dev/null 2>&1; then
    tsan_targets+=("$target")
  fi
done
if [ ${#tsan_targets[@]} -gt 0 ]; then
  cmake --build --preset tsan --target "${tsan_targets[@]}"
  ctest --preset tsan
  if [[ " ${tsan_targets[*]} " == *" ui_tests "* ]]; then
    TSAN_OPTIONS=$TSAN_OPTIONS:ignore_noninstrumented_modules=1:suppressions=$root/cmake/tsan.supp \
      ctest --preset tsan-window
  fi
else
  echo "no threaded test programs yet"
fi

stage "Fuzz targets, ${VELLORA_FUZZ_SECONDS:-60} s each"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work=$(mktemp -d /var/tmp/vellora-fuzz-ci.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$root/scripts/make-fuzz-corpus.sh" "$work/seeds" "$root/build-fuzz"
for target in fuzz_reader fuzz_roundtrip; do
  mkdir -p "$work/$target"
  log="$work/$target.log"
  if ! "build-fuzz/fuzz/$target" -max_total_time="${VELLORA_FUZZ_SECONDS:-60}" -timeout=3 -rss_limit_mb=2048 \
      -max_len=16384 -print_final_stats=1 -artifact_prefix="$work/$target-" "$work/$target" "$work/seeds" >"$log" 2>&1; then
    tail -n 120 "$log"
    # The workspace goes with the run: the input is printed to keep it.
    for artifact in "$work/$target"-*; do
      [ -f "$artifact" ] && { echo "input $artifact (base64):"; base64 "$artifact"; }
    done
    echo "$target: FAILED"
    exit 1
  fi
  grep -E "DONE|stat::number_of_executed_units|stat::peak_rss_mb" "$log"
  echo "$target: passed"
done
stage "All done"
