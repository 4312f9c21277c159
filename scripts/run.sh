#!/usr/bin/env bash
# Installs what is missing, builds the program alone and starts it; any
# arguments go to the program (files to open as a batch).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/release-build.sh" "$root/build-release"
exec "$root/build-release/ui/vellora" "$@"
