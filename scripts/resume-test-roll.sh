# Shared by scripts/parallel-test.sh and scripts/cluster-test.sh (sourced, not
# run): the roll of scans they trim and the checks of what a run and its
# restart left. The caller defines fail.

# A 16-bit grey scan of random rows, uncompressed in one strip, large enough
# that a crop lasts long enough to be stopped while it runs.
le16() { printf '%b' "$(printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
entry() { le16 "$1"; le16 "$2"; le32 1; if [ "$2" -eq 3 ]; then le16 "$3"; le16 0; else le32 "$3"; fi; }
write_scan() {  # FILE WIDTH HEIGHT
  local width=$2 height=$3
  {
    printf 'II*\0'; le32 8; le16 9
    entry 256 4 "$width"; entry 257 4 "$height"; entry 258 3 16; entry 259 3 1; entry 262 3 1
    entry 273 4 122; entry 277 3 1; entry 278 4 "$height"; entry 279 4 $((width * height * 2)); le32 0
    head -c $((width * height * 2)) /dev/urandom
  } >"$1"
}

# SCAN FOLDER COUNT: COUNT names of the scan in FOLDER, into the array sources.
make_roll() {
  local i name
  sources=()
  for i in $(seq -w 1 "$3"); do
    # One name with spaces: an engine must hand it over as one argument.
    name="frame-$i.tif"; [ "$i" = 07 ] && name="roll 12 frame-$i.tif"
    # Links: the sources are only read, and the folder stays small.
    ln "$1" "$2/$name"
    sources+=("$2/$name")
  done
}

# Every output with its inode and time, to tell one written again.
listing() { find "$1" -mindepth 1 -printf '%f %i %T@\n' | sort; }

# OUT REFERENCE FIRST-LISTING: one output per source and nothing else (no
# temporary), each equal to the reference crop, none of the first run's
# written again.
check_outputs() {
  local expected found s out rewritten
  expected=$(for s in "${sources[@]}"; do basename "$s"; done | sort)
  found=$(find "$1" -mindepth 1 -printf '%f\n' | sort)
  [ "$found" = "$expected" ] || fail "the outputs are not one per source (a temporary left?): $found"
  for s in "${sources[@]}"; do
    out="$1/$(basename "$s")"
    tiffcmp "$2" "$out" >/dev/null 2>&1 || fail "$out differs from the reference crop"
  done
  rewritten=$(comm -23 <(printf '%s\n' "$3" | grep .) <(listing "$1"))
  [ -z "$rewritten" ] || fail "the restart wrote again: $rewritten"
}
