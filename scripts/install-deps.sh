#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libtiff-dev libtiff-tools libimage-exiftool-perl libdeflate-dev
  clang libclang-rt-14-dev clang-format-14
  fonts-dejavu-core fonts-dejavu-extra xvfb xauth x11-utils
  desktop-file-utils appstream
  g++-mingw-w64-x86-64-posix wine wine64 curl
  libvips-tools  # the crop benchmarks' yardstick, vips crop
)

"$(dirname "$0")/install-packages.sh" "${packages[@]}"
