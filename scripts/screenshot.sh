#!/usr/bin/env bash
# Makes the README's picture of the Audits page, docs/audits-page.png (or the
# path given): prepares a fresh demo program folder in a temporary folder, as
# scripts/run.sh does (without starting the program), then runs the screenshot
# tool there under a virtual display (Xvfb), which lists the sample building's
# first-floor audits and saves the main window.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-docs/audits-page.png}
bash scripts/build.sh screenshot_audits
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY DEMO_DIR="$work/demo" BUILD_DIR="$BUILD_DIR" bash scripts/run.sh >/dev/null
mkdir -p "$(dirname "$OUT")"
xvfb-run -a -s '-screen 0 1280x1024x24' "$BUILD_DIR/tools/screenshot_audits" "$work/demo" "$OUT"
