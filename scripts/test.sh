#!/usr/bin/env bash
# Installs what is missing, builds what scripts/run.sh did not (the same
# settings: warnings as errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# For a build with ZNT_SANITIZE=ON (ignored otherwise): every finding stops its
# test with a stack. Leaks are reported but for those of Qt and fontconfig
# named in tests/lsan.supp.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
cd "${BUILD_DIR:-build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
