#!/usr/bin/env bash
# Configures (once) and builds into build/, in parallel: everything, or only the
# targets named as arguments.
# ZNT_WERROR=ON|OFF, when set, turns warnings-as-errors on or off; otherwise the
# configured value stays. ZNT_SANITIZE=ON|OFF likewise for the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
args=()
if [ -n "${ZNT_WERROR:-}" ]; then args+=("-DZNT_WERROR=$ZNT_WERROR"); fi
if [ -n "${ZNT_SANITIZE:-}" ]; then args+=("-DZNT_SANITIZE=$ZNT_SANITIZE"); fi
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release "${args[@]}"
elif [ ${#args[@]} -gt 0 ]; then
  cmake -S . -B "$BUILD_DIR" "${args[@]}" >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" --parallel "$(nproc)" "${targets[@]}"
