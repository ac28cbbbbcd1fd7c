#!/usr/bin/env bash
# Configures (once) and builds into build/, in parallel: everything, or only the
# targets named as arguments.
# Warnings are errors unless ZNT_WERROR=OFF. The run and the test command both
# build through here with the same settings, so neither rebuilds (and relinks,
# taking the programs away meanwhile) what the other built; the build folder is
# configured again only when a setting differs from its cache.
# ZNT_SANITIZE=ON|OFF, when set, turns the address and undefined-behaviour
# sanitizers on or off (use a build folder of its own); otherwise the
# configured value stays.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
ZNT_WERROR=${ZNT_WERROR:-ON}
args=()
if ! grep -qix "ZNT_WERROR:BOOL=$ZNT_WERROR" "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; then
  args+=("-DZNT_WERROR=$ZNT_WERROR")
fi
if [ -n "${ZNT_SANITIZE:-}" ] && ! grep -qix "ZNT_SANITIZE:BOOL=$ZNT_SANITIZE" "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; then
  args+=("-DZNT_SANITIZE=$ZNT_SANITIZE")
fi
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release "${args[@]}"
elif [ ${#args[@]} -gt 0 ]; then
  cmake -S . -B "$BUILD_DIR" "${args[@]}" >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" --parallel "$(nproc)" "${targets[@]}"
