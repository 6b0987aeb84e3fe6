#!/usr/bin/env bash
# Photo-like pictures for the first-show benchmark: an ImageMagick plasma made at a quarter
# of the size, enlarged and given a camera's fine grain, as JPEG at 12, 24 and 48
# megapixels, as PNG and WebP at 24, and as HEIC at 12.
#   bench/make_bench_photos.sh OUTDIR
set -euo pipefail
out=${1:?usage: make_bench_photos.sh OUTDIR}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

photo() {  # photo WIDTH HEIGHT NAME.ppm
  convert -size "$(($1 / 4))x$(($2 / 4))" -seed 17 plasma:fractal -blur 0x1 -resize "${1}x${2}!" \
    -attenuate 0.4 +noise Gaussian -depth 8 "$tmp/$3"
}
photo 4000 3000 12.ppm
photo 6000 4000 24.ppm
photo 8000 6000 48.ppm
cjpeg -quality 90 "$tmp/12.ppm" >"$out/photo-12mp.jpg"
cjpeg -quality 90 "$tmp/24.ppm" >"$out/photo-24mp.jpg"
cjpeg -quality 90 "$tmp/48.ppm" >"$out/photo-48mp.jpg"
convert "$tmp/24.ppm" -define png:compression-level=6 "$out/photo-24mp.png"
cwebp -quiet -q 90 "$tmp/24.ppm" -o "$out/photo-24mp.webp" 2>/dev/null ||
  { convert "$tmp/24.ppm" "$tmp/24.png" && cwebp -quiet -q 90 "$tmp/24.png" -o "$out/photo-24mp.webp"; }
convert "$tmp/12.ppm" "$tmp/12.png" && heif-enc -q 90 -o "$out/photo-12mp.heic" "$tmp/12.png" >/dev/null
ls -l "$out"
