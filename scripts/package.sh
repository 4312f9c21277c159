#!/usr/bin/env bash
# Installs what is missing, builds the program in Release and writes the
# Debian package vellora_<version>_<arch>.deb into OUTDIR:
#   scripts/package.sh [OUTDIR] [BUILD-DIR]
# OUTDIR defaults to build-package/. With BUILD-DIR, an existing build tree
# of any type is packaged as it is (CI reuses the tree its tests ran in).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-package}" && cd "${1:-$root/build-package}" && pwd)
"$root/scripts/install-deps.sh"
if [ -n "${2:-}" ]; then
  build=$(cd "$2" && pwd)
  cmake --build "$build" --target vellora vellora-trim -j "$(nproc)"
else
  build="$root/build-release"
  "$root/scripts/release-build.sh" "$build"
fi
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
# CPack's working folder stays out of the way; only the package is wanted.
rm -rf "$out/_CPack_Packages"
ls "$out"/vellora_*.deb
