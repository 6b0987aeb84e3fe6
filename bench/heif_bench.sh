#!/usr/bin/env bash
# A phone's HEIC and AVIF in the photo slot, against the best native decoders on the same
# machine: Debian 13's x86-64 heif-convert and avifdec writing raw Y4M (best of 3), side by
# side with the 32-bit and 64-bit builds' time from a photo's bytes being read to the slot's
# final pixels (first_show_bench.exe, median and best of 5, with the slot's fidelity), and
# the 32-bit program's peak memory of each load for the slot against a whole decode
# (peak_memory.exe).
#
#   bench/heif_bench.sh            (after scripts/test or scripts/run has built both builds)
#
# The native tools and the encoders that make the photos (bench/make_heif_bench_photos.sh)
# are put into the Debian 13 root on first use; the photos are kept in build/heif-photos.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/common.sh"
source "$ROOT/scripts/lib/wine_root.sh"

TOOLS=(libheif-examples libheif-plugin-x265 libheif-plugin-libde265 libheif-plugin-dav1d
  libheif-plugin-aomenc libavif-bin)
PHOTOS="$BUILD/heif-photos"
NAMES=(photo-grid.heic photo-single.heic photo.avif)

inside() {  # the steps run in the root
  case $1 in
    tools)
      dpkg -s "${TOOLS[@]}" >/dev/null 2>&1 && return 0
      DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
        --no-install-recommends "${TOOLS[@]}" >/dev/null
      ;;
    photos)
      [ -f "$PHOTOS/photo.avif" ] || "$ROOT/bench/make_heif_bench_photos.sh" "$PHOTOS" >/dev/null
      ;;
    native)
      local name best t start round
      echo "heif-convert $(heif-convert --version 2>/dev/null | head -n 1), avifdec $(avifdec --version 2>&1 | head -n 1)"
      for name in "${NAMES[@]}"; do
        best=
        for round in 1 2 3; do
          start=$(date +%s%N)
          case $name in
            *.avif) avifdec "$PHOTOS/$name" /tmp/out.y4m >/dev/null 2>&1 ;;
            *) heif-convert --quiet "$PHOTOS/$name" /tmp/out.y4m >/dev/null ;;
          esac
          t=$((($(date +%s%N) - start) / 1000000))
          [ -z "$best" ] || [ "$t" -lt "$best" ] && best=$t
        done
        echo "native $name $best"
      done
      rm -f /tmp/out.y4m
      ;;
    wine)
      source "$ROOT/scripts/lib/wine.sh"
      start_xvfb
      trap 'wineserver -k 2>/dev/null; stop_xvfb' EXIT
      use_wine_prefix zh_CN.UTF-8 test
      local build
      for build in windows-x86 windows-x64; do
        echo "build $build"
        (cd "$BUILD" && wine "$build/bench/first_show_bench.exe" "Z:${PHOTOS//\//\\}" "${NAMES[@]}" | tr -d '\r')
      done
      local name how
      for name in "${NAMES[@]}"; do
        for how in whole slot; do
          wine "$BUILD/windows-x86/bench/peak_memory.exe" "Z:${PHOTOS//\//\\}\\$name" "$how" | tr -d '\r'
        done
      done
      ;;
  esac
}

if [ "${1:-}" = --inside ]; then
  shift
  inside "$@"
  exit
fi

ensure_wine_root
in_wine_root --network /bin/bash "$ROOT/bench/heif_bench.sh" --inside tools
in_wine_root /bin/bash "$ROOT/bench/heif_bench.sh" --inside photos
native=$(in_wine_root /bin/bash "$ROOT/bench/heif_bench.sh" --inside native)
wine=$(in_wine_root /bin/bash "$ROOT/bench/heif_bench.sh" --inside wine)
echo "$native" | head -n 1
echo "$wine"
echo
# The table: each build's best time to final pixels against the native tool's best.
echo "| Photo (4032x3024) | 32-bit product | x86-64 build | native tool | ratio (32-bit) |"
echo "|---|---|---|---|---|"
for name in "${NAMES[@]}"; do
  tool=$(echo "$native" | awk -v n="$name" '$1 == "native" && $2 == n {print $3}')
  best() {  # best BUILD: the build's best time for the photo, from its table's best column
    echo "$wine" | awk -v b="build $1" -v n="$name" -F'|' '
      $0 == b {on = 1; next} /^build / {on = 0}
      on && $2 ~ n {gsub(/[ ms]/, "", $5); print $5}'
  }
  x86=$(best windows-x86) x64=$(best windows-x64)
  ratio=$(awk -v a="${x86:-0}" -v b="${tool:-0}" 'BEGIN {if (b > 0) printf "%.2f", a / b}')
  echo "| $name | ${x86:-?} ms | ${x64:-?} ms | ${tool:-?} ms | ${ratio:-?}x |"
done
