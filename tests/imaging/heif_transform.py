#!/usr/bin/env python3
"""Adds a rotation (irot) or a mirroring (imir) property to the primary image of a HEIF
file (HEIC or AVIF) that heif-enc wrote, which writes neither: the box is appended to ipco,
associated with the primary item in ipma, and every size and file offset after it is moved.

  heif_transform.py IN OUT 1|2|3        turn by N quarter turns anticlockwise
  heif_transform.py IN OUT mirror       mirror top to bottom (imir mode 0)
"""
import struct
import sys

from heif_boxes import boxes, find


def main():
    src, dst, how = sys.argv[1:4]
    data = bytearray(open(src, 'rb').read())
    if how == 'mirror':
        prop = struct.pack('>I4sB', 9, b'imir', 0)
    else:
        prop = struct.pack('>I4sB', 9, b'irot', int(how) & 3)

    meta_s, meta_p, meta_e = find(data, 0, len(data), 'meta')
    children = meta_p + 4  # meta is a full box
    _, pitm_p, _ = find(data, children, meta_e, 'pitm')
    pitm_version = data[pitm_p]
    primary = struct.unpack_from('>H' if pitm_version == 0 else '>I', data, pitm_p + 4)[0]
    iprp_s, iprp_p, iprp_e = find(data, children, meta_e, 'iprp')
    ipco_s, ipco_p, ipco_e = find(data, iprp_p, iprp_e, 'ipco')
    index = sum(1 for _ in boxes(data, ipco_p, ipco_e)) + 1
    ipma_s, ipma_p, ipma_e = find(data, iprp_p, iprp_e, 'ipma')
    iloc_s, iloc_p, iloc_e = find(data, children, meta_e, 'iloc')

    # The primary item's association list in ipma gains the new property, essential.
    version, flags = data[ipma_p], int.from_bytes(data[ipma_p + 1:ipma_p + 4], 'big')
    wide = flags & 1
    count = struct.unpack_from('>I', data, ipma_p + 4)[0]
    at = ipma_p + 8
    insert_at = None
    for _ in range(count):
        item = struct.unpack_from('>H' if version < 1 else '>I', data, at)[0]
        at += 2 if version < 1 else 4
        n = data[at]
        if item == primary:
            data[at] = n + 1
            insert_at = at + 1 + n * (2 if wide else 1)
        at += 1 + n * (2 if wide else 1)
    if insert_at is None:
        raise SystemExit('primary item not in ipma')
    association = struct.pack('>H', 0x8000 | index) if wide else bytes([0x80 | index])

    grow = len(prop) + len(association)
    # mdat data after meta moves by `grow`: shift iloc offsets (construction method 0).
    shift_iloc(data, iloc_p, grow, meta_e)
    # Sizes first, while every box starts where it did; then the insertions, back to front.
    for box_start, added in ((meta_s, grow), (iprp_s, grow), (ipco_s, len(prop)), (ipma_s, len(association))):
        size = struct.unpack_from('>I', data, box_start)[0]
        struct.pack_into('>I', data, box_start, size + added)
    for pos, blob in sorted([(ipco_e, prop), (insert_at, association)], reverse=True):
        data[pos:pos] = blob
    open(dst, 'wb').write(data)


def shift_iloc(data, p, grow, meta_end):
    version = data[p]
    at = p + 4
    offset_size, length_size = data[at] >> 4, data[at] & 15
    base_size, index_size = data[at + 1] >> 4, (data[at + 1] & 15 if version in (1, 2) else 0)
    at += 2
    count = struct.unpack_from('>H' if version < 2 else '>I', data, at)[0]
    at += 2 if version < 2 else 4
    fmt = {0: None, 4: '>I', 8: '>Q'}

    def shift(pos, size):
        if size == 0:
            return False
        value = struct.unpack_from(fmt[size], data, pos)[0]
        if value >= meta_end:
            struct.pack_into(fmt[size], data, pos, value + grow)
        return True

    for _ in range(count):
        at += 2 if version < 2 else 4  # item ID
        method = 0
        if version in (1, 2):
            method = struct.unpack_from('>H', data, at)[0] & 15
            at += 2
        at += 2  # data reference index
        base_pos = at
        at += base_size
        extents = struct.unpack_from('>H', data, at)[0]
        at += 2
        moved_base = method == 0 and shift(base_pos, base_size)
        for _ in range(extents):
            at += index_size
            if method == 0 and not moved_base:
                shift(at, offset_size)
            at += offset_size + length_size


if __name__ == '__main__':
    main()
