#!/usr/bin/env bash
# Makes the fixtures of the newer picture formats in OUTDIR: PNG (ImageMagick, and
# png_writer.py where a colour type with tRNS or a hostile file is wanted), WebP (cwebp,
# gif2webp), AVIF and HEIC (heif-enc), and JPEGs carrying each EXIF orientation. Beside each
# picture NAME.ref.ppm, what an independent decoder shows: ImageMagick for PNG, dwebp for
# WebP, heif-convert for AVIF and HEIC, each laid over white where the picture has
# transparency; for the oriented JPEGs ImageMagick's decode turned upright as the tag says.
#
#   make_newer_fixtures.sh OUTDIR
#   make_newer_fixtures.sh --large OUTDIR   the benchmark files instead (12 MP pictures)
set -euo pipefail

LARGE=0
if [ "${1:-}" = "--large" ]; then
  LARGE=1
  shift
fi
if [ $# -ne 1 ]; then
  echo "usage: $0 [--large] OUTDIR" >&2
  exit 2
fi
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=$1
mkdir -p "$OUT"
cd "$OUT"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

for tool in convert pnmtopng pamdepth cwebp dwebp gif2webp webpmux heif-enc heif-convert cjpeg djpeg python3; do
  command -v "$tool" >/dev/null || { echo "make_newer_fixtures.sh: $tool is missing" >&2; exit 1; }
done

# Any picture ImageMagick reads (PNG, PAM), laid over white at 16 bits, then rounded to 8 bits
# by netpbm's pamdepth (ImageMagick's own reduction cuts instead of rounding).
flat_ref() { convert "$1" -background white -alpha remove -alpha off -depth 16 ppm:- | pamdepth 255 >"$2"; }

if [ $LARGE -eq 1 ]; then
  convert -size 4000x3000 -seed 11 plasma:fractal -blur 0x1 -depth 8 "$TMP/photo.ppm"
  convert "$TMP/photo.ppm" -depth 8 bench_photo_12mp.png
  # A screenshot's look: flat panels, a title bar and lines of "text" (short dark bars).
  python3 - "$TMP/screen.ppm" <<'PY'
import random, sys
random.seed(3)
W, H = 4000, 3000
rows = []
for y in range(H):
    row = bytearray(b'\xf3\xf3\xf3' * W)
    if y < 90:
        row[:] = b'\x2b\x57\x9a' * W
    elif 200 <= y < 2800:
        row[200 * 3:2600 * 3] = b'\xff' * (2400 * 3)
        row[2700 * 3:3800 * 3] = b'\xd0' * (1100 * 3)
    rows.append(row)
for y in range(260, 2760, 34):
    x = 240
    while x < 2500:
        w = random.randint(20, 110)
        for r in range(y, y + 14):
            rows[r][x * 3:(x + w) * 3] = b'\x20' * (w * 3)
        x += w + random.randint(8, 14)
with open(sys.argv[1], 'wb') as f:
    f.write(b'P6\n%d %d\n255\n' % (W, H))
    f.writelines(rows)
PY
  convert "$TMP/screen.ppm" "PNG24:bench_screenshot_12mp.png"
  cwebp -quiet -q 85 "$TMP/photo.ppm" -o bench_photo_12mp.webp
  echo "benchmark files written to $OUT"
  exit 0
fi

# ---- Sources -------------------------------------------------------------------------
convert -size 61x37 -seed 5 plasma:fractal -depth 8 "$TMP/photo.ppm"
# Alpha from fully transparent on the left to opaque on the right, with a hole.
convert "$TMP/photo.ppm" \( -size 61x37 gradient:black-white -rotate 90 -resize 61x37\! \
  -fill black -draw 'rectangle 40,10 50,20' \) -alpha off -compose CopyOpacity -composite "PNG32:$TMP/alpha.png"

# ---- PNG: every colour type and bit depth, interlaced and not ------------------------
png_case() {  # NAME COLOUR-TYPE BIT-DEPTH SOURCE [convert options...]
  local name=$1 type=$2 depth=$3 src=$4
  shift 4
  convert "$src" "$@" -define png:color-type="$type" -define png:bit-depth="$depth" "png_$name.png"
  python3 - "png_$name.png" "$type" "$depth" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
depth, ctype = d[24], d[25]
if (ctype, depth) != (int(sys.argv[2]), int(sys.argv[3])):
    sys.exit(f'{sys.argv[1]}: written as colour type {ctype}, depth {depth}')
PY
  flat_ref "png_$name.png" "png_$name.png.ref.ppm"
}
for d in 1 2 4 8 16; do png_case "grey$d" 0 "$d" "$TMP/photo.ppm" -colorspace Gray -depth "$d"; done
png_case rgb8 2 8 "$TMP/photo.ppm"
png_case rgb16 2 16 "$TMP/photo.ppm" -depth 16 -evaluate multiply 0.97
# Small palettes: netpbm's pnmtopng writes the fewest bits a colour count needs (ImageMagick
# writes them wider, or as grey).
pnm_palette() {  # NAME COLOURS DEPTH [pnmtopng options]
  local name=$1 colours=$2 depth=$3
  shift 3
  convert "$TMP/photo.ppm" +dither -colors "$colours" -depth 8 "$TMP/pal.ppm"
  pnmtopng "$@" "$TMP/pal.ppm" >"png_$name.png" 2>/dev/null
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.exit(d[24:26] != bytes([int(sys.argv[2]), 3]))' \
    "png_$name.png" "$depth" || { echo "png_$name.png: not a $depth-bit palette" >&2; exit 1; }
  flat_ref "png_$name.png" "png_$name.png.ref.ppm"
}
pnm_palette palette1 2 1
pnm_palette palette2 4 2
pnm_palette palette4 16 4
pnm_palette palette2_interlaced 4 2 -interlace
png_case palette8 3 8 "$TMP/photo.ppm" +dither -colors 200
png_case greyalpha8 4 8 "$TMP/alpha.png" -colorspace Gray
png_case greyalpha16 4 16 "$TMP/alpha.png" -colorspace Gray -depth 16
png_case rgba8 6 8 "$TMP/alpha.png"
png_case rgba16 6 16 "$TMP/alpha.png" -depth 16 -evaluate multiply 0.97
png_case rgb8_interlaced 2 8 "$TMP/photo.ppm" -interlace PNG
png_case grey1_interlaced 0 1 "$TMP/photo.ppm" -colorspace Gray -depth 1 -interlace PNG
png_case rgba16_interlaced 6 16 "$TMP/alpha.png" -depth 16 -interlace PNG
# Pictures smaller than an interlace pass's step.
png_case tiny_interlaced 2 8 "$TMP/photo.ppm" -crop 3x2+0+0 +repage -interlace PNG
for k in trns-grey trns-rgb trns-palette; do
  python3 "$HERE/png_writer.py" "$k" "png_${k/-/_}.png"
  flat_ref "png_${k/-/_}.png" "png_${k/-/_}.png.ref.ppm"
done
python3 "$HERE/png_writer.py" apng png_animated.png
python3 "$HERE/png_writer.py" panorama png_panorama_100mp.png
for k in chunk-past-end huge-header endless-zlib; do python3 "$HERE/png_writer.py" "$k" "png_${k//-/_}.png"; done
# Cut off inside the image data: the rows before the cut, the rest white.
size=$(stat -c %s png_rgb8.png)
head -c $((size * 2 / 3)) png_rgb8.png >png_rgb8_cut.png

# ---- WebP ----------------------------------------------------------------------------
webp_ref() { dwebp -quiet "$1" -pam -o "$TMP/ref.pam" && flat_ref "$TMP/ref.pam" "$1.ref.ppm"; }
cwebp -quiet -q 80 "$TMP/photo.ppm" -o webp_lossy.webp && webp_ref webp_lossy.webp
cwebp -quiet -lossless "$TMP/photo.ppm" -o webp_lossless.webp && webp_ref webp_lossless.webp
cwebp -quiet -q 80 -exact "$TMP/alpha.png" -o webp_lossy_alpha.webp && webp_ref webp_lossy_alpha.webp
cwebp -quiet -lossless -exact "$TMP/alpha.png" -o webp_lossless_alpha.webp && webp_ref webp_lossless_alpha.webp
# Animated: three frames, the first full-size; the reference is that frame alone.
convert -size 61x37 -delay 10 "$TMP/photo.ppm" \( "$TMP/photo.ppm" -negate \) \( "$TMP/photo.ppm" -flip \) \
  -loop 0 "$TMP/anim.gif"
gif2webp -quiet "$TMP/anim.gif" -o webp_animated.webp
webpmux -get frame 1 webp_animated.webp -o "$TMP/frame1.webp" >/dev/null 2>&1
dwebp -quiet "$TMP/frame1.webp" -pam -o "$TMP/frame1.pam" && flat_ref "$TMP/frame1.pam" webp_animated.webp.ref.ppm
# Cut off at three quarters: the rows before the cut, the rest white.
convert -size 160x240 -seed 6 plasma:fractal -depth 8 "$TMP/tall.ppm"
cwebp -quiet -q 80 "$TMP/tall.ppm" -o webp_tall.webp && webp_ref webp_tall.webp
size=$(stat -c %s webp_tall.webp)
head -c $((size * 3 / 4)) webp_tall.webp >webp_tall_cut.webp
# Huffman codes that overflowed the lossless decoder's tables in libwebp before its 2023 fix.
python3 "$HERE/make_webp_huffman_overflow.py" webp_huffman_overflow.webp
# Frame headers claiming 16000 x 16000 (lossy) and 16384 x 16384 (lossless) pixels.
python3 - webp_lossy.webp webp_lossless.webp <<'PY'
import struct, sys
lossy = bytearray(open(sys.argv[1], 'rb').read())
assert lossy[12:16] == b'VP8 ' and lossy[23:26] == b'\x9d\x01\x2a'
struct.pack_into('<HH', lossy, 26, 16000, 16000)
open('webp_lossy_huge_header.webp', 'wb').write(lossy)
lossless = bytearray(open(sys.argv[2], 'rb').read())
assert lossless[12:16] == b'VP8L' and lossless[20] == 0x2f
bits = int.from_bytes(lossless[21:25], 'little')
bits = (bits & ~0xFFFFFFF) | 16383 | 16383 << 14
lossless[21:25] = bits.to_bytes(4, 'little')
open('webp_lossless_huge_header.webp', 'wb').write(lossless)
PY

# ---- AVIF and HEIC -------------------------------------------------------------------
heif_ref() { heif-convert "$1" "$TMP/ref.png" >/dev/null && flat_ref "$TMP/ref.png" "$1.ref.ppm"; }
convert "$TMP/photo.ppm" "$TMP/photo.png"
heif-enc -q 80 "$TMP/photo.png" -o heic_photo.heic >/dev/null && heif_ref heic_photo.heic
heif-enc -q 80 "$TMP/alpha.png" -o heic_alpha.heic >/dev/null && heif_ref heic_alpha.heic
heif-enc -A -q 80 "$TMP/photo.png" -o avif_photo.avif >/dev/null && heif_ref avif_photo.avif
heif-enc -A -q 80 "$TMP/alpha.png" -o avif_alpha.avif >/dev/null && heif_ref avif_alpha.avif
convert "$TMP/photo.ppm" -depth 16 "$TMP/photo16.png"
heif-enc -A -b 10 -q 80 "$TMP/photo16.png" -o avif_10bit.avif >/dev/null && heif_ref avif_10bit.avif
# The container's rotation and mirroring (irot, imir) added to the primary image.
python3 "$HERE/heif_transform.py" heic_photo.heic heic_rotated.heic 1 && heif_ref heic_rotated.heic
python3 "$HERE/heif_transform.py" avif_photo.avif avif_mirrored.avif mirror && heif_ref avif_mirrored.avif

# ---- JPEG with an EXIF orientation ---------------------------------------------------
# cjpeg's file with an APP1 EXIF block after SOI: orientation N in byte order II or MM.
cjpeg -quality 90 "$TMP/photo.ppm" >"$TMP/plain.jpg"
for n in 1 2 3 4 5 6 7 8; do
  order=II
  [ $((n % 2)) -eq 0 ] && order=MM
  python3 - "$TMP/plain.jpg" "jpeg_orientation$n.jpg" "$n" "$order" <<'PY'
import struct, sys
src, dst, n, order = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
e = '<' if order == 'II' else '>'
# TIFF header, IFD0 with two entries (a resolution unit before the orientation), no next.
tiff = order.encode() + struct.pack(e + 'HI', 42, 8) + struct.pack(e + 'H', 2)
tiff += struct.pack(e + 'HHI', 0x0128, 3, 1) + struct.pack(e + 'HH', 2, 0)
tiff += struct.pack(e + 'HHI', 0x0112, 3, 1) + struct.pack(e + 'HH', n, 0) + struct.pack(e + 'I', 0)
payload = b'Exif\0\0' + tiff
d = open(src, 'rb').read()
open(dst, 'wb').write(d[:2] + b'\xff\xe1' + struct.pack('>H', len(payload) + 2) + payload + d[2:])
PY
  convert "jpeg_orientation$n.jpg" -auto-orient -depth 8 "ppm:jpeg_orientation$n.jpg.ref.ppm"
done
echo "newer-format fixtures written to $OUT"
