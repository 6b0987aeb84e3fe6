"""Walking the boxes of a HEIF file (ISO base media file format): each box is a 32-bit
big-endian size (1: a 64-bit size follows the type; 0: to the end) and a four-letter type,
then its payload."""
import struct


def boxes(data, start, end):
    """(type, box start, payload start, box end) of each box in data[start:end]."""
    at = start
    while at + 8 <= end:
        size, kind = struct.unpack_from('>I4s', data, at)
        header = 8
        if size == 1:
            size = struct.unpack_from('>Q', data, at + 8)[0]
            header = 16
        elif size == 0:
            size = end - at
        yield kind.decode('latin-1'), at, at + header, at + size
        at += size


def find(data, start, end, kind):
    """(box start, payload start, box end) of the first box of that type."""
    for k, s, p, e in boxes(data, start, end):
        if k == kind:
            return s, p, e
    raise SystemExit(f'no {kind} box')
