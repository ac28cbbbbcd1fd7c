#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
ZNT_WERROR=ON bash scripts/build.sh
cd "${BUILD_DIR:-build}"
# For a build with ZNT_SANITIZE=ON (ignored otherwise): every finding stops its
# test with a stack. Leaks are not reported: Qt and fontconfig keep caches
# that they free only at exit, or never, and each test program would end
# with a report on them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
