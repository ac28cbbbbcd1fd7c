#!/usr/bin/env bash
# Configures (once) and builds into build/, in parallel: everything, or only the
# targets named as arguments.
# Warnings are errors unless ZNT_WERROR=OFF. The run and the test command both
# build through here with the same settings, so neither rebuilds (and relinks,
# taking the programs away meanwhile) what the other built; the build folder is
# configured again only when a setting differs from its cache.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
ZNT_WERROR=${ZNT_WERROR:-ON}
args=()
if ! grep -qix "ZNT_WERROR:BOOL=$ZNT_WERROR" "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; then
  args+=("-DZNT_WERROR=$ZNT_WERROR")
fi
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release "${args[@]}"
elif [ ${#args[@]} -gt 0 ]; then
  cmake -S . -B "$BUILD_DIR" "${args[@]}" >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" --parallel "$(nproc)" "${targets[@]}"
