#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo program folder demo/ and
# starts znaudit there. Needs a display (DISPLAY or WAYLAND_DISPLAY); without one
# it says so and stops after preparing the folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
DEMO=${DEMO_DIR:-demo}
mkdir -p "$DEMO"
cp "$BUILD_DIR/znaudit" "$DEMO/znaudit"
cp app/switchwords.cfg "$DEMO/switchwords.cfg"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the demo program folder is ready in $DEMO/."
  echo "Start it on a display with: cd $DEMO && ./znaudit"
  echo "or without one, under a virtual display: xvfb-run -a $DEMO/znaudit"
  exit 0
fi
cd "$DEMO"
exec ./znaudit
