#!/bin/bash
# Runs inside a new Debian 13 root (see wine_root.sh): installs the packages given, the
# locales, and the i386 PE DLLs of the same Wine version, which make the 64-bit Wine run
# 32-bit Windows programs in WoW64 mode. The i386 architecture is not added: its package
# is only unpacked, from a package list kept apart from the root's own.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "$@"
locale-gen

version=$(dpkg-query -W -f='${Version}' libwine)
i386=/tmp/i386
mkdir -p "$i386/lists/partial" "$i386/cache/archives/partial" "$i386/deb"
apt_i386=(-o APT::Architectures::=i386 -o APT::Architecture=i386 -o "Dir::State::Lists=$i386/lists"
  -o "Dir::Cache=$i386/cache" -o Dir::State::status=/dev/null)
apt-get "${apt_i386[@]}" update -q
(cd "$i386/deb" && apt-get "${apt_i386[@]}" download "libwine:i386=$version")
dpkg-deb -x "$i386"/deb/libwine_*_i386.deb "$i386/unpacked"
pe=/usr/lib/x86_64-linux-gnu/wine/i386-windows
mkdir -p "$pe"
cp -a "$i386"/unpacked/usr/lib/i386-linux-gnu/wine/i386-windows/. "$pe/"
[ -f "$pe/kernel32.dll" ] || { echo "no i386 kernel32.dll in libwine:i386 $version" >&2; exit 1; }
rm -rf "$i386"
apt-get clean
echo "Wine $version (Debian 13), i386 PE DLLs of libwine:i386 $version" >/.varnelt-wine-version
