#!/usr/bin/env bash
# Phone-sized photos (4032x3024, an ImageMagick plasma with a camera's fine grain) for the
# HEIC and AVIF benchmark, made with the encoders of the Debian 13 root:
#   photo-grid.heic    512-px grid tiles and a 320-px thumbnail, as phones write it
#   photo-single.heic  one coded image
#   photo.avif         one coded image, 8 bits 4:2:0
#   photo.ppm          the picture they were all made from
#   bench/make_heif_bench_photos.sh OUTDIR
set -euo pipefail
out=${1:?usage: make_heif_bench_photos.sh OUTDIR}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

convert -size 1008x756 -seed 17 plasma:fractal -blur 0x1 -resize '4032x3024!' \
  -attenuate 0.1 +noise Gaussian -depth 8 "$tmp/photo.png"
convert "$tmp/photo.png" "$out/photo.ppm"
heif-enc -q 80 --cut-tiles 512 -t 320 -o "$out/photo-grid.heic" "$tmp/photo.png" >/dev/null
heif-enc -q 80 -o "$out/photo-single.heic" "$tmp/photo.png" >/dev/null
avifenc -q 70 -s 6 -j all -y 420 "$tmp/photo.png" "$out/photo.avif" >/dev/null
ls -l "$out"
