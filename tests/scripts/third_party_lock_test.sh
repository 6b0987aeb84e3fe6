#!/usr/bin/env bash
# Tests the fetching of locked third-party sources (scripts/lib/third_party.sh) against a
# local mirror with a tiny source package of its own: no network. Prints "PASS: ..." or
# "FAIL: ..." for each case.
set -uo pipefail
source "$(dirname "$0")/../../scripts/lib/common.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VARNELT_SOURCE_MIRROR="file://$work/mirror"
pool="$work/mirror/debian/pool/main/t/tiny"
LOGS="$work/logs"
mkdir -p "$pool" "$LOGS"

# A "3.0 (quilt)" source package with one Debian patch, as Debian's own are made.
make_package() {
  local dir="$work/make/tiny-1.0"
  mkdir -p "$dir/debian/source" "$dir/debian/patches"
  echo "upstream text" >"$dir/README"
  (cd "$work/make" && tar czf tiny_1.0.orig.tar.gz tiny-1.0/README)
  echo "3.0 (quilt)" >"$dir/debian/source/format"
  printf 'Source: tiny\nMaintainer: Nobody <nobody@example.org>\n\nPackage: tiny\nArchitecture: all\nDescription: test\n test\n' \
    >"$dir/debian/control"
  printf 'tiny (1.0-1) unstable; urgency=low\n\n  * Test.\n\n -- Nobody <nobody@example.org>  Sun, 13 Dec 2026 00:00:00 +0000\n' \
    >"$dir/debian/changelog"
  printf -- '--- a/README\n+++ b/README\n@@ -1 +1 @@\n-upstream text\n+patched text\n' >"$dir/debian/patches/fix.patch"
  echo fix.patch >"$dir/debian/patches/series"
  (cd "$work/make" && dpkg-source -b tiny-1.0 >/dev/null 2>&1) && cp "$work/make"/tiny_1.0* "$pool/"
}

write_lock() {
  local f
  {
    echo "# test lock"
    echo "source tiny 1.0-1 debian pool/main/t/tiny"
    for f in tiny_1.0-1.dsc tiny_1.0.orig.tar.gz tiny_1.0-1.debian.tar.xz; do
      echo "  $(sha256sum "$work/make/$f" | cut -d' ' -f1) $f"
    done
  } >"$work/third-party.lock"
}

# fetch CACHE_NAME: tp_fetch of the test package into a cache of its own; output in $work/out.
fetch() {
  TP_LOCK="$work/third-party.lock" TP_SRC="$work/$1/src" TP_DOWNLOADS="$work/$1/downloads" \
    tp_fetch tiny >"$work/out" 2>&1
}

check() { if eval "$2"; then echo "PASS: $1"; else echo "FAIL: $1"; sed 's/^/    /' "$work/out"; fi; }

if ! make_package; then
  echo "FAIL: making the test source package (dpkg-source -b)"
  exit 1
fi
write_lock

fetch good
check "the locked files unpack with their Debian patches" \
  '[ "$(cat "$work/good/src/tiny/src/README" 2>/dev/null)" = "patched text" ]'
check "the unpacked source records the lock entry it came from" \
  'grep -q "^1.0-1 debian pool/main/t/tiny$" "$work/good/src/tiny/LOCKED"'

# One byte of the orig tarball changed in the mirror.
cp "$pool/tiny_1.0.orig.tar.gz" "$work/orig.saved"
printf '\x00' | dd of="$pool/tiny_1.0.orig.tar.gz" bs=1 seek=20 conv=notrunc 2>/dev/null
fetch changed
status=$?
check "a fetched file whose hash differs from the lock stops the fetch" '[ $status -ne 0 ]'
check "the stop names the file and both hashes" \
  'grep -q "tiny_1.0.orig.tar.gz of tiny 1.0-1 has SHA-256 [0-9a-f]\{64\}, but .* says [0-9a-f]\{64\}" "$work/out"'
check "nothing is unpacked or kept from a file with the wrong hash" \
  '[ ! -e "$work/changed/src/tiny" ] && [ ! -e "$work/changed/downloads/tiny_1.0.orig.tar.gz" ]'

# A download kept from before that was damaged since is fetched anew.
cp "$work/orig.saved" "$pool/tiny_1.0.orig.tar.gz"
mkdir -p "$work/damaged/downloads"
cp "$work/good/downloads"/* "$work/damaged/downloads/"
printf 'x' | dd of="$work/damaged/downloads/tiny_1.0.orig.tar.gz" bs=1 seek=20 conv=notrunc 2>/dev/null
fetch damaged
check "a damaged download in the cache is fetched again and checked" \
  '[ "$(cat "$work/damaged/src/tiny/src/README" 2>/dev/null)" = "patched text" ]'

# A file the mirror does not serve.
rm "$pool/tiny_1.0-1.debian.tar.xz"
fetch missing
status=$?
check "a file the mirror does not serve stops the fetch with its name" \
  '[ $status -ne 0 ] && grep -q "does not serve tiny_1.0-1.debian.tar.xz" "$work/out" && [ ! -e "$work/missing/src/tiny" ]'

# A package the lock does not name.
TP_LOCK="$work/third-party.lock" TP_SRC="$work/none/src" TP_DOWNLOADS="$work/none/downloads" \
  tp_fetch other >"$work/out" 2>&1
status=$?
check "a package without a lock entry stops the fetch" '[ $status -ne 0 ] && grep -q "other has no entry" "$work/out"'
