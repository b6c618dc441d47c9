#!/usr/bin/env bash
# Builds the logbook, installs it into the per-user program folder and starts it there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
DEST="${CORVALEN_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/corvalen-pellmar}"
mkdir -p "$DEST"
install -m 755 build/corvalen "$DEST/corvalen"
# Supplied files are copied only when missing: the operator's files are never overwritten.
for f in base0.mdb dxcc.txt master.txt; do
  [ -e "$DEST/$f" ] || install -m 644 "build/supplied/$f" "$DEST/$f"
done
echo "Program folder: $DEST"
[ "${CORVALEN_NO_START:-}" = "1" ] && exit 0
exec "$DEST/corvalen"
