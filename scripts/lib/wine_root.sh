# The Debian 13 root that runs the Windows programs here: Wine 10, whose WoW64 mode runs the
# 32-bit product and draws (Debian 12's Wine 8 starts 32-bit programs that way but draws
# nothing, and this machine's kernel refuses 32-bit Linux binaries).
#
# It is made once from Debian's packages into .cache/wine-root and entered in a private
# mount namespace: every mount made for a run (/proc, /dev, the checkout) ends with it.

WINE_ROOT="$CACHE/wine-root"
# fonts-arphic-gbsn00lp: a Song face with the metrics of a Chinese Windows' GUI font at
# 12 px (12 px per Chinese character, 6 per ASCII one, 12 px lines), drawn sharp.
WINE_ROOT_PACKAGES=(wine wine64 xvfb x11-utils xauth imagemagick fonts-wqy-microhei fonts-arphic-gbsn00lp locales)
# What the root was made from; a root made from anything else is made anew.
WINE_ROOT_RECIPE="trixie minbase ${WINE_ROOT_PACKAGES[*]} libwine:i386-pe 1"

ensure_wine_root() {
  [ "$(cat "$WINE_ROOT/.varnelt-recipe" 2>/dev/null)" = "$WINE_ROOT_RECIPE" ] && return 0
  local main security new="$WINE_ROOT.new" out="$LOGS/wine-root.log"
  main=$(apt_mirror bookworm)
  security=$(apt_mirror bookworm-security)
  if [ -z "$main" ] || [ -z "$security" ]; then
    log "FAILED: no apt source for bookworm and bookworm-security found in /etc/apt"
    return 1
  fi
  log "making the Debian 13 root with Wine 10 (log: ${out#"$ROOT"/})"
  mkdir -p "$LOGS"
  : >"$out"
  # --one-file-system: never follow into anything still mounted there.
  as_root rm -rf --one-file-system "$new" "$WINE_ROOT"
  step "debootstrap trixie" "$out.debootstrap" as_root debootstrap --variant=minbase trixie "$new" "$main" || return 1
  printf 'Types: deb\nURIs: %s\nSuites: trixie trixie-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\nTypes: deb\nURIs: %s\nSuites: trixie-security\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$main" "$security" | as_root tee "$new/etc/apt/sources.list.d/debian.sources" >/dev/null
  as_root rm -f "$new/etc/apt/sources.list"
  printf 'zh_CN.UTF-8 UTF-8\nen_US.UTF-8 UTF-8\n' | as_root tee "$new/etc/locale.gen" >/dev/null
  as_root cp "$ROOT/scripts/lib/wine_root_setup.sh" "$new/tmp/setup.sh"
  step "installing Wine 10 in the Debian 13 root" "$out" \
    enter_root "$new" --network /bin/bash /tmp/setup.sh "${WINE_ROOT_PACKAGES[@]}" || return 1
  as_root rm -f "$new/tmp/setup.sh"
  echo "$WINE_ROOT_RECIPE" | as_root tee "$new/.varnelt-recipe" >/dev/null
  as_root mv "$new" "$WINE_ROOT"
  log "$(cat "$WINE_ROOT/.varnelt-wine-version")"
}

# enter_root ROOTDIR [--network] [--x11] COMMAND...: runs COMMAND in ROOTDIR with /proc, /dev
# and the checkout (at its own path) mounted, in a mount namespace of its own. --network
# lends it this machine's resolver, --x11 the X display of DISPLAY. Only a few variables
# pass in.
enter_root() {
  local root=$1; shift
  local network=0 x11=0
  while [ $# -gt 0 ]; do
    case $1 in
      --network) network=1; shift ;;
      --x11) x11=1; shift ;;
      *) break ;;
    esac
  done
  local pass=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb LANG=C.UTF-8)
  local name
  for name in CI FUZZ_SECONDS GTEST_FILTER; do
    [ -n "${!name:-}" ] && pass+=("$name=${!name}")
  done
  [ $x11 -eq 1 ] && pass+=("DISPLAY=$DISPLAY")
  [ $x11 -eq 1 ] && [ -n "${XAUTHORITY:-}" ] && pass+=(XAUTHORITY=/root/.Xauthority)
  as_root mkdir -p "$root$ROOT" "$root/tmp/.X11-unix"
  # The mounts are made inside the new namespace, which is private (unshare's default),
  # so none of them is seen outside it or outlives it.
  as_root unshare --mount --fork -- /bin/bash -c '
    set -e
    root=$1 checkout=$2 network=$3 x11=$4 xauth=$5; shift 5
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --bind "$checkout" "$root$checkout"
    if [ "$network" = 1 ]; then mount --bind /etc/resolv.conf "$root/etc/resolv.conf"; fi
    if [ "$x11" = 1 ] && [ -d /tmp/.X11-unix ]; then mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"; fi
    if [ "$x11" = 1 ] && [ -n "$xauth" ] && [ -f "$xauth" ]; then
      touch "$root/root/.Xauthority"; mount --bind "$xauth" "$root/root/.Xauthority"
    fi
    exec chroot "$root" /usr/bin/env -i "$@"
  ' enter_root "$root" "$ROOT" "$network" "$x11" "${XAUTHORITY:-}" "${pass[@]}" "$@"
}

# in_wine_root [--x11] COMMAND...
in_wine_root() { enter_root "$WINE_ROOT" "$@"; }
