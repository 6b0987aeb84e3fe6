#!/usr/bin/env bash
# Starts the product, the 32-bit varnelt.exe, under Wine 10 in the Chinese locale, inside the
# Debian 13 root. With DISPLAY set the window shows there until it is closed; without one it
# runs on a private Xvfb, a screenshot of its window goes to build/screenshot.png, and it is
# closed again.
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/wine.sh"
trap 'log "FAILED: $(basename "$0") stopped at line $LINENO: $BASH_COMMAND"' ERR

exe="$BUILD/windows-x86/app/varnelt.exe"
if [ -n "${DISPLAY:-}" ]; then
  use_wine_prefix zh_CN.UTF-8
  log "starting $exe ($(cat /.varnelt-wine-version))"
  exec wine "$exe"
fi

start_xvfb
trap 'wineserver -k 2>/dev/null || true; stop_xvfb' EXIT
use_wine_prefix zh_CN.UTF-8
log "no display: running on a private one ($DISPLAY)"
rm -f "$BUILD/screenshot.png"
wine "$exe" &
geometry=
for _ in $(seq 1 150); do
  geometry=$(xwininfo -root -tree 2>/dev/null | awk '/"Varnelt": \("varnelt.exe"/ {print $(NF-1); exit}')
  [ -n "$geometry" ] && break
  sleep 0.2
done
[ -n "$geometry" ] || { log "FAILED: the main window did not appear within 30 s"; exit 1; }
sleep 1  # let it paint
import -window root -crop "$geometry" +repage "$BUILD/screenshot.png"
wineserver -k || true
echo "The main window ($geometry) is in build/screenshot.png"
