#!/usr/bin/env bash
# Makes the pictures the end-to-end tests load through the Load button, with independent
# encoders, each 141x226 (the photo slot's size, so it is drawn pixel for pixel), and next
# to each the pixels it must show as a binary PPM (FILE.ref.ppm). Icons and cursors are one
# solid colour, which the slot shows stretched.
#   make_e2e_fixtures.sh OUTDIR
set -euo pipefail
OUT=$1
HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$OUT"
cd "$OUT"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# Overwrites bytes of a file at an offset: patch FILE OFFSET HEX
patch() { printf '%s' "$3" | xxd -r -p | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
ref() { convert "$1" -alpha off -depth 8 "ppm:$1.ref.ppm"; }

convert -size 141x226 -seed 5 plasma:fractal -depth 8 "$TMP/src.ppm"
convert "$TMP/src.ppm" -monochrome -depth 8 "$TMP/src.pbm"
convert "$TMP/src.ppm" +dither -colors 16 -depth 8 "$TMP/src16.ppm"
convert "$TMP/src.ppm" +dither -colors 200 -depth 8 "$TMP/src200.ppm"

ppmtobmp -bpp 1 "$TMP/src.pbm" >bmp1.bmp 2>/dev/null && ref bmp1.bmp
ppmtobmp -bpp 4 "$TMP/src16.ppm" >bmp4.bmp 2>/dev/null && ref bmp4.bmp
ppmtobmp -bpp 8 "$TMP/src200.ppm" >bmp8.bmp 2>/dev/null && ref bmp8.bmp
convert "$TMP/src.ppm" -type TrueColor -compress None "BMP3:bmp24.bmp" && ref bmp24.bmp
convert "$TMP/src.ppm" -alpha set -define bmp3:alpha=true -compress None "BMP3:bmp32.bmp" && ref bmp32.bmp
cjpeg -quality 90 "$TMP/src.ppm" >baseline.jpg && djpeg -pnm baseline.jpg >baseline.jpg.ref.ppm
cjpeg -quality 90 -progressive "$TMP/src.ppm" >progressive.jpg && djpeg -pnm progressive.jpg >progressive.jpg.ref.ppm
convert "$TMP/src200.ppm" "GIF:still.gif" && ref still.gif
ppmtopcx -8bit "$TMP/src200.ppm" >pcx8.pcx 2>/dev/null && ref pcx8.pcx
# The black-and-white kind is recognised as version 3; its reference is the source itself
# (a reader that takes version 3 for the EGA palette would show other colours).
ppmtopcx "$TMP/src.pbm" >pcx1.pcx 2>/dev/null && patch pcx1.pcx 1 03
convert "$TMP/src.pbm" -depth 8 ppm:pcx1.pcx.ref.ppm

# One solid colour in an icon and in a cursor (ImageMagick writes icons; a cursor is an
# icon whose type word is 2).
convert -size 32x32 xc:'rgb(20,120,220)' -alpha off -type TrueColor "$TMP/blue.bmp"
convert "$TMP/blue.bmp" icon.ico
cp icon.ico cursor.cur && patch cursor.cur 2 0200
convert -size 141x226 xc:'rgb(20,120,220)' -depth 8 ppm:icon.ico.ref.ppm
cp icon.ico.ref.ppm cursor.cur.ref.ppm

# Files that are no picture.
printf 'This is no picture, just a few words of text.\r\n' >text.txt
: >empty.bin
printf 'GIF89' >five.bin

# A large photo for the timing tests: 6000x4000.
convert -size 4000x6000 gradient:'rgb(250,120,30)'-'rgb(20,60,200)' -rotate 90 -depth 8 "$TMP/large.ppm"
cjpeg -quality 90 "$TMP/large.ppm" >large.jpg
# A large HEIC for the loading tests, 2048x1536 with a camera's grain: it decodes for a
# good part of a second under Wine.
convert -size 512x384 -seed 9 plasma:fractal -resize '2048x1536!' -attenuate 0.3 +noise Gaussian -depth 8 \
  "$TMP/large.png" && heif-enc -q 60 -o large.heic "$TMP/large.png" >/dev/null

# An animation of three solid frames, 200 ms each, that asks to be played twice only; and
# a GIF of one image.
convert -delay 20 -size 141x226 xc:'rgb(255,0,0)' xc:'rgb(0,255,0)' xc:'rgb(0,0,255)' -loop 2 anim.gif
convert -size 141x226 xc:'rgb(0,128,128)' single.gif
# A landscape animation of two frames for the cover fill, 320x160, each frame two colours
# split at x = 200: off the middle, so that a cover crop and a stretch put the split at
# different places in the slot.
convert -delay 20 \( -size 200x160 xc:'rgb(255,0,0)' -size 120x160 xc:'rgb(0,0,255)' +append \) \
  \( -size 200x160 xc:'rgb(0,255,0)' -size 120x160 xc:'rgb(255,255,0)' +append \) -loop 0 anim-landscape.gif

# The newer formats, slot-sized, each next to what its own reference decoder shows laid
# over white (rounded from 16 bits by pamdepth): PNG (opaque, and half transparent), WebP
# (lossy, and lossless with alpha), AVIF and HEIC.
flat_ref() { convert "$1" -background white -alpha remove -alpha off -depth 16 ppm:- | pamdepth 255 >"$2"; }
convert "$TMP/src.ppm" -alpha set -channel A -evaluate set 50% +channel "PNG32:$TMP/half.png"
convert "$TMP/src.ppm" "PNG24:photo.png" && flat_ref photo.png photo.png.ref.ppm
cp "$TMP/half.png" half-transparent.png && flat_ref half-transparent.png half-transparent.png.ref.ppm
cwebp -quiet -q 85 "$TMP/src.ppm" -o lossy.webp && dwebp -quiet lossy.webp -ppm -o lossy.webp.ref.ppm
cwebp -quiet -lossless -exact "$TMP/half.png" -o alpha.webp && dwebp -quiet alpha.webp -pam -o "$TMP/alpha.pam" &&
  flat_ref "$TMP/alpha.pam" alpha.webp.ref.ppm
convert "$TMP/src.ppm" "$TMP/src.png"
heif-enc -q 85 "$TMP/src.png" -o photo.heic >/dev/null && heif-convert photo.heic "$TMP/heic.png" >/dev/null &&
  flat_ref "$TMP/heic.png" photo.heic.ref.ppm
heif-enc -A -q 85 "$TMP/src.png" -o photo.avif >/dev/null && heif-convert photo.avif "$TMP/avif.png" >/dev/null &&
  flat_ref "$TMP/avif.png" photo.avif.ref.ppm

# A phone photo of 4032x3024 stored sideways with EXIF orientation 6: upright it is
# 3024x4032 in four quarters, red, green (top), blue, yellow (bottom).
convert \( -size 1512x2016 xc:'rgb(220,30,30)' xc:'rgb(30,200,60)' +append \) \
  \( -size 1512x2016 xc:'rgb(40,60,210)' xc:'rgb(230,210,40)' +append \) -append \
  -rotate -90 -depth 8 "$TMP/sideways.ppm"
cjpeg -quality 90 "$TMP/sideways.ppm" >"$TMP/sideways.jpg"
python3 - "$TMP/sideways.jpg" phone-orientation6.jpg <<'PY'
import struct, sys
# An APP1 EXIF block after SOI: IFD0 with the orientation tag, 6, little-endian.
tiff = b'II' + struct.pack('<HI', 42, 8) + struct.pack('<H', 1) + struct.pack('<HHIHH', 0x0112, 3, 1, 6, 0) + struct.pack('<I', 0)
payload = b'Exif\0\0' + tiff
d = open(sys.argv[1], 'rb').read()
open(sys.argv[2], 'wb').write(d[:2] + b'\xff\xe1' + struct.pack('>H', len(payload) + 2) + payload + d[2:])
PY

# Hostile HEIF files from the decoders' regression inputs, which the program must refuse
# quickly.
mkdir -p hostile
cp "$HERE"/../imaging/regressions/overlay-outside-canvas/* "$HERE"/../imaging/regressions/grid-repeated-tile/* \
  "$HERE"/../imaging/regressions/grid-reference-cycle/* hostile/
