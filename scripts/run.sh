#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo program folder demo/ and
# starts znaudit there. Needs a display (DISPLAY or WAYLAND_DISPLAY); without one
# it says so and stops after preparing the folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Only the program and the tools that prepare the demo folder; the tests are
# built by the test command.
bash scripts/build.sh znaudit make_template make_report_template make_sample_building make_handheld_files znt_handheld make_import_source \
  rdkinst
BUILD_DIR=${BUILD_DIR:-build}
DEMO=${DEMO_DIR:-demo}
mkdir -p "$DEMO"
cp "$BUILD_DIR/znaudit" "$DEMO/znaudit"
cp app/switchwords.cfg "$DEMO/switchwords.cfg"
# The report catalogue: templates and their definition files.
cp app/reports/* "$DEMO/"
# The template, one sample building and ZNT.INI naming it (kept when present,
# so the demo keeps what was done in it).
[ -e "$DEMO/ZNTORIG.MDB" ] || "$BUILD_DIR/tools/make_template" "$DEMO/ZNTORIG.MDB"
[ -e "$DEMO/ZNT_SAMPLE.MDB" ] || "$BUILD_DIR/tools/make_sample_building" "$DEMO/ZNT_SAMPLE.MDB"
# The template of the temporary database that reports 019 and 021 to 025 read.
[ -e "$DEMO/Report_Template_001.mdb" ] || "$BUILD_DIR/tools/make_report_template" "$DEMO/Report_Template_001.mdb"
# ZNT.INI's first line, the data folder, is left empty: the program then takes
# its own folder, so a copy of demo/ made before its first start uses the
# copy's own sample building. Every open of a building writes the data folder
# there; from then on the folder is named.
[ -e "$DEMO/ZNT.INI" ] || printf '\r\n%s\r\n' "ZNT_SAMPLE.MDB" > "$DEMO/ZNT.INI"
# The handheld table files (those there are kept) and two registered handheld
# users: DEMO, and HANDHELD1, whose activity the sample building already logs.
"$BUILD_DIR/tools/make_handheld_files" "$DEMO/Palm Pilot"
"$BUILD_DIR/tools/znt_handheld" "$DEMO" adduser DEMO
"$BUILD_DIR/tools/znt_handheld" "$DEMO" adduser HANDHELD1
# The handheld program installer (Palm pilot > Load audit program starts it):
# the stand-in rdkinst, its install.ini and the package it names (the last two
# kept when present).
INSTALL="$DEMO/Palm Pilot/Install"
mkdir -p "$INSTALL"
cp "$BUILD_DIR/tools/rdkinst" "$INSTALL/rdkinst"
[ -e "$INSTALL/install.ini" ] || printf '[Install]\r\nPackage=DAVEDIR.PRC\r\n' > "$INSTALL/install.ini"
[ -e "$INSTALL/DAVEDIR.PRC" ] || printf 'DA Vedir handheld audit program (demonstration package)\n' > "$INSTALL/DAVEDIR.PRC"
# Two sample sources for the cleaning-system import (Setup > Import, in
# administrator mode): the same inventory items, room numbers that clash.
mkdir -p "$DEMO/import"
[ -e "$DEMO/import/RQV_0042.mdb" ] || "$BUILD_DIR/tools/make_import_source" --variant 0 "$DEMO/import/RQV_0042.mdb"
[ -e "$DEMO/import/RQV_0043.mdb" ] || "$BUILD_DIR/tools/make_import_source" --variant 1 "$DEMO/import/RQV_0043.mdb"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the demo program folder is ready in $DEMO/."
  echo "Start it on a display with: cd $DEMO && ./znaudit"
  echo "or without one, under a virtual display: xvfb-run -a $DEMO/znaudit"
  exit 0
fi
cd "$DEMO"
exec ./znaudit
