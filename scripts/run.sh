#!/usr/bin/env bash
# Builds the editor and starts it, with an optional file to open.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target tabrix tabrix-cli
exec "$root/build/bin/tabrix" "$@"
