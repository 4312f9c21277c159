#!/usr/bin/env bash
# vellora-trim over a folder of scans of 9000 x 6000 RGB 16-bit against cp of
# the same files into the same output folder: wall time with the page cache
# warm and, as root, cold; the peak anonymous memory of the trim in MiB (the
# mapped sources are file memory and not counted). "whole" cuts the whole
# scan, every byte cp copies; --rect a typical frame; --frame finds it.
# Then one 8500 x 5600 frame of one scan, uncompressed, LZW and Deflate with
# the predictor (16-row strips, as tiffcp writes them), against `vips crop`
# writing the same packing (libvips-tools; skipped without it): the time as a
# share of vips's and the peak anonymous memory of each, the cache warm.
# Goals for the frame: LZW and Deflate at most 0.8 x vips and 64 MiB; the
# uncompressed one, cut where its rows lie, at most 0.32 x vips and 12 MiB.
#   bench/trim/bench_trim.sh BUILD-DIR [FOLDER] [COUNT] [ROUNDS]
# FOLDER (default /var/tmp/vellora-trim-bench) needs COUNT x 324 MB for the
# scans and as much again for the results; COUNT defaults to 12, ROUNDS to 3.
# VELLORA_BENCH_PART=cp or vips runs only that part; =parallel instead times
# GNU parallel with two slots against vellora-trim --jobs 2 over the folder,
# warm and cold (goal: at most 1.1 x; give COUNT 36).
set -euo pipefail
build=$(cd "$1" && pwd)
folder=${2:-/var/tmp/vellora-trim-bench}
count=${3:-12}
rounds=${4:-3}
trim="$build/ui/vellora-trim"
rect=200,130,8600,5740  # 91 % of the scan, as a typical frame
whole=0,0,9000,6000     # every byte that cp copies
frame=6800x4500         # a little smaller than the synthetic film frame

mkdir -p "$folder/roll"
if [ "$(ls "$folder/roll" | wc -l)" -ne "$count" ]; then
  rm -f "$folder"/roll/*
  "$build/bench/trim/make_trim_bench_scan" "$folder/scan.tif"
  for i in $(seq -w 1 "$count"); do cp "$folder/scan.tif" "$folder/roll/scan$i.tif"; done
  rm -f "$folder/scan.tif"
fi
cold_possible=0
if [ -w /proc/sys/vm/drop_caches ]; then cold_possible=1; fi

part=${VELLORA_BENCH_PART:-all}
warm_files=("$folder"/roll/*)

# measure CACHE COMMAND...: runs it with an empty output folder; prints the
# wall seconds and the peak RssAnon in MiB, sampled every 20 ms.
measure() {
  local cache=$1 start end pid peak=0 key value unit
  shift
  rm -rf "$folder/out"
  mkdir -p "$folder/out"
  sync
  if [ "$cache" = cold ]; then
    echo 3 >/proc/sys/vm/drop_caches
  else
    cat "${warm_files[@]}" >/dev/null
  fi
  start=$(date +%s.%N)
  "$@" >/dev/null &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    while read -r key value unit; do
      if [ "$key" = RssAnon: ] && [ "$value" -gt "$peak" ]; then peak=$value; fi
    done <"/proc/$pid/status" 2>/dev/null || true
    sleep 0.02
  done
  wait "$pid"
  end=$(date +%s.%N)
  echo "$(echo "$end - $start" | bc) $((peak / 1024))"
}

if [ "$part" = parallel ]; then
  # The engine an archive may already run, GNU parallel with two slots, one
  # process a scan, against one vellora-trim with two jobs. xargs -P2 also
  # starts a process a scan but costs next to nothing itself, so it shows
  # what a process of ours costs; `parallel true` shows what parallel does.
  # Medians of ROUNDS, each order turned every round: the disk's write-back of
  # one run weighs on the next. Cold (as root) reads every scan from the disk.
  command -v parallel >/dev/null || { echo "parallel: not installed"; exit 1; }
  median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  read -r launch_s _ < <(measure warm parallel -j2 true ::: "$folder"/roll/*.tif)
  printf 'parallel -j2 true over %d names: %.2f s\n' "$count" "$launch_s"
  for cache in warm cold; do
    if [ "$cache" = cold ] && [ "$cold_possible" = 0 ]; then
      echo "cold: the page cache cannot be dropped here (not root)"
      continue
    fi
    parallel_all=() jobs_all=() xargs_all=()
    for round in $(seq "$rounds"); do
      order=(parallel jobs xargs)
      if [ $((round % 2)) = 0 ]; then order=(xargs jobs parallel); fi
      for way in "${order[@]}"; do
        case $way in
        parallel) read -r parallel_s _ < <(measure "$cache" parallel -j2 "$trim" --rect "$rect" --out "$folder/out" ::: "$folder"/roll/*.tif) ;;
        jobs) read -r jobs_s _ < <(measure "$cache" "$trim" --jobs 2 --rect "$rect" --out "$folder/out" "$folder/roll") ;;
        xargs) read -r xargs_s _ < <(measure "$cache" sh -c 'r=$1 o=$2; shift 2; printf "%s\0" "$@" | xargs -0 -P2 -n1 "$0" --rect "$r" --out "$o"' \
          "$trim" "$rect" "$folder/out" "$folder"/roll/*.tif) ;;
        esac
      done
      parallel_all+=("$parallel_s") jobs_all+=("$jobs_s") xargs_all+=("$xargs_s")
      printf '%s %d: parallel -j2 %6.2f s | xargs -P2 %6.2f s | vellora-trim --jobs 2 %6.2f s\n' \
        "$cache" "$round" "$parallel_s" "$xargs_s" "$jobs_s"
    done
    parallel_m=$(median "${parallel_all[@]}") jobs_m=$(median "${jobs_all[@]}") xargs_m=$(median "${xargs_all[@]}")
    printf '%s, %d scans, --rect, median of %d: parallel -j2 %.2f s = %.2f x vellora-trim --jobs 2 (%.2f s), goal at most 1.1; xargs -P2 %.2f x\n' \
      "$cache" "$count" "$rounds" "$parallel_m" "$(echo "$parallel_m / $jobs_m" | bc -l)" "$jobs_m" \
      "$(echo "$xargs_m / $jobs_m" | bc -l)"
  done
  rm -rf "$folder/out"
  exit 0
fi

if [ "$part" != vips ]; then
  echo "$count scans of $(stat -c %s "$folder/roll/scan01.tif" 2>/dev/null || stat -c %s "$folder"/roll/*1.tif) bytes, $(nproc) cores"
  for cache in warm cold; do
    if [ "$cache" = cold ] && [ "$cold_possible" = 0 ]; then
      echo "cold: the page cache cannot be dropped here (not root)"
      continue
    fi
    for round in $(seq "$rounds"); do
      read -r cp_s _ < <(measure "$cache" cp "$folder"/roll/*.tif "$folder/out/")
      read -r whole_s whole_mib < <(measure "$cache" "$trim" --rect "$whole" --out "$folder/out" "$folder/roll")
      read -r rect_s rect_mib < <(measure "$cache" "$trim" --rect "$rect" --out "$folder/out" "$folder/roll")
      read -r frame_s frame_mib < <(measure "$cache" "$trim" --frame "$frame" --out "$folder/out" "$folder/roll")
      printf '%s %d: cp %5.2f s | whole %5.2f s (%.2f x cp, %d MiB) | --rect %5.2f s (%.2f x cp, %d MiB)' \
        "$cache" "$round" "$cp_s" "$whole_s" "$(echo "$whole_s / $cp_s" | bc -l)" "$whole_mib" \
        "$rect_s" "$(echo "$rect_s / $cp_s" | bc -l)" "$rect_mib"
      printf ' | --frame %5.2f s (%.2f x cp, %d MiB)\n' "$frame_s" "$(echo "$frame_s / $cp_s" | bc -l)" "$frame_mib"
    done
  done
fi

if [ "$part" != cp ] && ! command -v vips >/dev/null; then
  echo "vips: not installed (libvips-tools)"
elif [ "$part" != cp ]; then
  # name:tiffcp's packing:vips's packing
  mkdir -p "$folder/packed"
  first_scan=${warm_files[0]}
  for packing in "none:none:compression=none" "lzw:lzw:compression=lzw,predictor=none" \
    "deflate-p2:zip:2:compression=deflate,predictor=horizontal"; do
    name=${packing%%:*}
    vips_options=${packing##*:}
    method=${packing#*:}
    method=${method%:*}
    source="$folder/packed/scan-$name.tif"
    [ -e "$source" ] || tiffcp -c "$method" -r 16 "$first_scan" "$source"
    warm_files=("$source")
    best_trim=0 best_vips=0 peak_trim=0 peak_vips=0
    for round in $(seq "$rounds"); do
      read -r trim_s trim_mib < <(measure warm "$trim" --rect 250,200,8500,5600 --out "$folder/out" "$source")
      read -r vips_s vips_mib < <(measure warm vips crop "$source" "$folder/out/vips.tif[$vips_options]" 250 200 8500 5600)
      if [ "$round" = 1 ] || [ "$(echo "$trim_s < $best_trim" | bc)" = 1 ]; then best_trim=$trim_s; fi
      if [ "$round" = 1 ] || [ "$(echo "$vips_s < $best_vips" | bc)" = 1 ]; then best_vips=$vips_s; fi
      if [ "$trim_mib" -gt "$peak_trim" ]; then peak_trim=$trim_mib; fi
      if [ "$vips_mib" -gt "$peak_vips" ]; then peak_vips=$vips_mib; fi
    done
    printf '%-10s 8500 x 5600 of %d bytes, best of %d: vellora-trim %5.2f s (%.2f x vips, %d MiB) | vips crop %5.2f s (%d MiB)\n' \
      "$name" "$(stat -c %s "$source")" "$rounds" "$best_trim" "$(echo "$best_trim / $best_vips" | bc -l)" "$peak_trim" \
      "$best_vips" "$peak_vips"
  done
fi
rm -rf "$folder/out"
