#!/usr/bin/env bash
# Cross-builds vellora-trim and the core's tests for Windows with Debian's
# MinGW-w64 (the windows-mingw preset, into build-windows): installs what is
# missing, builds libdeflate 1.14 from Debian's source, checked against its
# SHA-256, as a static library, builds, and leaves
# build-windows/vellora-trim.exe, which must need no DLL beyond Windows' own.
#   scripts/build-windows.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows
deps=$build/deps
fail() { echo "windows build: $*" >&2; exit 1; }

"$root/scripts/install-packages.sh" g++-mingw-w64-x86-64-posix wine wine64 googletest curl cmake ninja-build pkg-config

# The libdeflate Debian 12 builds its package from: the same compressor
# writes Deflate strips byte for byte as the Linux build does.
libdeflate_url=http://deb.debian.org/debian/pool/main/libd/libdeflate/libdeflate_1.14.orig.tar.gz
libdeflate_sha256=89e7df898c37c3427b0f39aadcf733731321a278771d20fc553f92da8d4808ac
if [ ! -f "$deps/lib/libdeflate.a" ] || [ ! -f "$deps/lib/pkgconfig/libdeflate.pc" ]; then
  mkdir -p "$deps/src"
  tarball=$deps/src/libdeflate_1.14.orig.tar.gz
  if [ ! -f "$tarball" ]; then
    curl -fsSL --retry 3 -o "$tarball.part" "$libdeflate_url"
    mv "$tarball.part" "$tarball"
  fi
  if ! echo "$libdeflate_sha256  $tarball" | sha256sum --check --quiet --status -; then
    rm -f "$tarball"
    fail "$libdeflate_url is not the expected source (SHA-256 differs); refusing it"
  fi
  rm -rf "$deps/src/libdeflate-1.14"
  tar -xzf "$tarball" -C "$deps/src"
  cmake -S "$root/packaging/windows/libdeflate" -B "$deps/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DLIBDEFLATE_SOURCE="$deps/src/libdeflate-1.14" >/dev/null
  cmake --build "$deps/build"
  cmake --install "$deps/build" --prefix "$deps" >/dev/null
fi

cd "$root"
cmake --preset windows-mingw >/dev/null
cmake --build --preset windows-mingw
cp "$build/trim/vellora-trim.exe" "$build/vellora-trim.exe"

# Linked statically: no libstdc++, libgcc or winpthread DLL to ship.
dlls=$(x86_64-w64-mingw32-objdump -p "$build/vellora-trim.exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$dlls" ] || fail "objdump lists no DLL of vellora-trim.exe"
for dll in $dlls; do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll | advapi32.dll | bcrypt.dll | shell32.dll | ole32.dll | user32.dll) ;;
    *) fail "vellora-trim.exe needs $dll, which Windows does not bring" ;;
  esac
done
echo "windows build: $build/vellora-trim.exe needs only" $dlls
