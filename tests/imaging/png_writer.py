#!/usr/bin/env python3
"""Writes PNG files byte by byte, for the cases no encoder at hand writes on demand: a
chosen colour type and bit depth with a tRNS chunk, a 100-megapixel panorama made row by
row, and hostile files (chunk lengths past the end, headers of 2^31 pixels, image data that
inflate far past the picture).

  png_writer.py trns-grey|trns-rgb|trns-palette OUT.png
  png_writer.py apng OUT.png                two frames, red then blue, 8 x 4
  png_writer.py panorama OUT.png            20000 x 5000 colour bands, about 300 KB
  png_writer.py chunk-past-end OUT.png
  png_writer.py huge-header OUT.png         65536 x 32768 pixels declared
  png_writer.py endless-zlib OUT.png        1000 x 1000, 200 MB of zeros deflated
"""
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, bit_depth, colour_type, rows, extra=b'', interlace=0):
    ihdr = struct.pack('>IIBBBBB', width, height, bit_depth, colour_type, 0, 0, interlace)
    raw = b''.join(b'\0' + r for r in rows)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + extra +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def trns_grey():
    # 8-bit grey, 16 x 4; value 100 is transparent.
    rows = [bytes((x * 16 + y * 3) % 256 if x % 3 else 100 for x in range(16)) for y in range(4)]
    return png(16, 4, 8, 0, rows, chunk(b'tRNS', struct.pack('>H', 100)))


def trns_rgb():
    # 8-bit colour, 16 x 4; (10, 200, 30) is transparent.
    rows = []
    for y in range(4):
        row = b''
        for x in range(16):
            row += bytes((10, 200, 30)) if (x + y) % 4 == 0 else bytes((x * 15, y * 60, 255 - x * 15))
        rows.append(row)
    return png(16, 4, 8, 2, rows, chunk(b'tRNS', struct.pack('>HHH', 10, 200, 30)))


def trns_palette():
    # 4-bit palette of 16 colours, 16 x 4; the tRNS chunk gives the first 8 entries alphas
    # from 0 to 245 (the others stay opaque).
    plte = b''.join(bytes((i * 16, 255 - i * 16, (i * 40) % 256)) for i in range(16))
    alphas = bytes(i * 35 for i in range(8))
    rows = [bytes(((x * 2 + y) % 16) << 4 | ((x * 2 + 1 + y) % 16) for x in range(8)) for y in range(4)]
    return png(16, 4, 4, 3, rows, chunk(b'PLTE', plte) + chunk(b'tRNS', alphas))


def apng():
    # The default image (IDAT) is the first frame, all red; the second frame (fdAT) is blue.
    width, height = 8, 4
    ihdr = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)

    def fctl(seq):
        return chunk(b'fcTL', struct.pack('>IIIIIHHBB', seq, width, height, 0, 0, 1, 10, 0, 0))

    red = zlib.compress(b''.join(b'\0' + bytes((255, 0, 0)) * width for _ in range(height)))
    blue = zlib.compress(b''.join(b'\0' + bytes((0, 0, 255)) * width for _ in range(height)))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'acTL', struct.pack('>II', 2, 0)) + fctl(0) +
            chunk(b'IDAT', red) + fctl(1) + chunk(b'fdAT', struct.pack('>I', 2) + blue) + chunk(b'IEND', b''))


def panorama(out):
    # Bands of colour 1000 pixels wide and 500 tall, so a reduced picture can be checked
    # at any pixel: band (x // 1000, y // 500) has red 10 * (x // 1000), green 20 * (y // 500),
    # blue 77. Written a row at a time.
    width, height = 20000, 5000
    ihdr = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    comp = zlib.compressobj(6)
    data = []
    for y in range(height):
        if y % 500 == 0:
            row = b'\0' + b''.join(bytes((10 * (x // 1000), 20 * (y // 500), 77)) * 1000 for x in range(0, width, 1000))
        data.append(comp.compress(row))
    data.append(comp.flush())
    out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', b''.join(data)) + chunk(b'IEND', b''))


def chunk_past_end():
    # A text chunk before the image data claims 2 GB; the file ends soon after.
    good = png(8, 8, 8, 2, [bytes(24)] * 8, chunk(b'tEXt', b'Comment\0' + b'x' * 64))
    at = 8 + 25
    return good[:at] + struct.pack('>I', 0x7FFFFFF0) + good[at + 4:]


def huge_header():
    ihdr = struct.pack('>IIBBBBB', 65536, 32768, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(bytes(4096))) +
            chunk(b'IEND', b''))


def endless_zlib():
    # 1000 x 1000 grey needs 1,001,000 bytes; the stream inflates to 200 MB.
    comp = zlib.compressobj(9)
    block = bytes(1 << 20)
    data = b''.join(comp.compress(block) for _ in range(200)) + comp.flush()
    ihdr = struct.pack('>IIBBBBB', 1000, 1000, 8, 0, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', data) + chunk(b'IEND', b'')


def main():
    kind, path = sys.argv[1], sys.argv[2]
    with open(path, 'wb') as out:
        if kind == 'panorama':
            panorama(out)
            return
        makers = {'apng': apng, 'trns-grey': trns_grey, 'trns-rgb': trns_rgb, 'trns-palette': trns_palette,
                  'chunk-past-end': chunk_past_end, 'huge-header': huge_header, 'endless-zlib': endless_zlib}
        out.write(makers[kind]())


if __name__ == '__main__':
    main()
