#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test through CTest; then builds the
# engine and its tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs them again.
# TABRIX_SKIP_SANITIZE=1 leaves out the second pass.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABRIX_WERROR=ON
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

if [ "${TABRIX_SKIP_SANITIZE:-0}" != 1 ]; then
  "$root/scripts/sanitize.sh"
fi
