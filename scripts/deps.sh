#!/usr/bin/env bash
# Installs the Debian packages the logbook needs to build and to run, only those that are missing.
set -euo pipefail
PKGS=(cmake ninja-build g++ qt6-base-dev libqt6sql6-sqlite libsqlite3-dev qt6-serialport-dev qt6-multimedia-dev
      libqt6multimedia6 hamradio-files
      # Qt's platform-layer headers: the tests click a window's close box as the window system does.
      qt6-base-private-dev
      # The HTTP client (its run-time libcurl4 comes with it).
      libcurl4-openssl-dev
      # Run time: the media back-end with its base and good plug-ins
      # and an audio output, the Spanish texts of Qt's own dialogs, and the
      # desktop opener that shows exported files, reports and web pages.
      gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-alsa
      qt6-translations-l10n xdg-utils)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
