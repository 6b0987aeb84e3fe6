# A private X display and private Wine prefixes for running the Windows builds. Used inside
# the Debian 13 root (wine_root.sh).

# start_xvfb: starts Xvfb on a free display number; sets DISPLAY and XVFB_PID.
start_xvfb() {
  local fifo
  fifo=$(mktemp -u) && mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local number
  read -r -t 20 number <"$fifo" || { rm -f "$fifo"; log "FAILED: Xvfb did not start"; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$number"
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}

# use_wine_prefix LOCALE [PURPOSE]: points WINEPREFIX at build/wine/LOCALE (build/wine/PURPOSE-LOCALE
# for a purpose: "test", or "test-..." for a test lane of its own), creating it when new.
# The Chinese prefix draws the GUI font (MS Shell Dlg, which code page 936 maps to SimSun)
# with AR PL SungtiL GB, whose metrics at 12 px are those of a Chinese Windows' SimSun, so
# that what the tests measure and the screenshots show is what users there see.
# The English prefix links the dialog fonts to the CJK font, as a Windows with East Asian
# fonts does, so that Chinese text has glyphs there too.
# The test prefixes run with no window manager. Wine's managed windows would then wait two
# seconds for one each time a window closes, so there Wine manages the windows itself and
# draws their frames, as Windows does.
use_wine_prefix() {
  local locale=$1 purpose=${2:-}
  export WINEPREFIX="$BUILD/wine/${purpose:+$purpose-}$locale"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
  export LANG="$locale" LC_ALL="$locale"
  local version font
  # The Wine version and this setup's own version: a change of either makes the prefix anew.
  version="$(cat /.varnelt-wine-version 2>/dev/null); prefix setup 2"
  if [ "$(cat "$WINEPREFIX/.varnelt-ready" 2>/dev/null)" != "$version" ]; then
    log "creating Wine prefix ${WINEPREFIX#"$BUILD"/}"
    rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    if [ "${locale%%.*}" = zh_CN ]; then
      for font in SimSun NSimSun; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /t REG_SZ /d 'AR PL SungtiL GB' /f >/dev/null 2>&1
      done
    else
      local key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
      for font in "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif"; do
        wine reg add "$key" /v "$font" /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
      done
    fi
    if [[ $purpose == test* ]]; then
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    fi
    wineserver -w
    echo "$version" >"$WINEPREFIX/.varnelt-ready"
  fi
}
