#!/usr/bin/env bash
# Installs every Debian package that building, running and testing znaudit needs.
# Packages already present are skipped; the package lists are refreshed only when
# something is missing.
set -euo pipefail

PACKAGES=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libgl-dev
  libsqlite3-dev sqlite3
  libzip-dev zipcmp unzip
  libxlsxwriter-dev
  mdbtools-dev
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev
  # The windows' font (metric-compatible with Arial), and its fallback.
  fonts-liberation2 fonts-dejavu-core
  poppler-utils
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
