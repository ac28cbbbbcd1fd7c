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
  # Fonts found on other desktops (Ghostscript's), for the font sets that check
  # the windows where neither of ours is installed.
  fonts-urw-base35
  poppler-utils
  xvfb xauth
  # A window manager and the accessibility bus, for trying the windows under Xvfb
  # as a user sees them (title bars, focus after a modal) and as a screen reader reads them.
  openbox at-spi2-core
  # An accessibility client outside the program, for the tests that read the
  # announcements over the bus as a screen reader does, and the session bus
  # those tests run under (dbus-run-session).
  python3-pyatspi dbus-daemon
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
