#!/usr/bin/env bash
# Builds the logbook, installs it into the per-user program folder and starts it there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# Installed from the folder build.sh built into.
BUILD_DIR="${BUILD_DIR:-build}"
# The online services speak HTTPS, which needs the system's certificate store.
if ! dpkg-query -W -f='${Status}' ca-certificates 2>/dev/null | grep -q "install ok installed"; then
  echo "Installing: ca-certificates"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends ca-certificates
fi
DEST="${CORVALEN_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/corvalen-pellmar}"
mkdir -p "$DEST"
install -m 755 "$BUILD_DIR/corvalen" "$DEST/corvalen"
# Supplied files are copied only when missing: the operator's files are never overwritten.
for f in base0.mdb dxcc.txt master.txt; do
  [ -e "$DEST/$f" ] || install -m 644 "$BUILD_DIR/supplied/$f" "$DEST/$f"
done
echo "Program folder: $DEST"
[ "${CORVALEN_NO_START:-}" = "1" ] && exit 0
exec "$DEST/corvalen"
