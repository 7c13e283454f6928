#!/usr/bin/env python3
"""Packs raw RGBA images into a Windows .ico file.

Sizes below 256 px are stored as 32-bpp bitmaps (BGRA rows bottom-up plus the
1-bpp AND mask every reader expects); the 256 px image is stored as PNG, as
Windows does for that size. Usage:
    write-ico.py OUT.ico RAWDIR PNG256 SIZE...
where RAWDIR holds SIZE.rgba for every size.
"""
import struct
import sys


def bitmap_entry(rgba, size):
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0,
                         size * size * 4, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(size)):
        row = rgba[y * size * 4:(y + 1) * size * 4]
        bgra = bytearray(row)
        bgra[0::4], bgra[2::4] = row[2::4], row[0::4]
        rows.append(bytes(bgra))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytes(mask_stride * size)  # all opaque; alpha carries transparency
    return header + b''.join(rows) + mask


def main():
    out, rawdir, png256 = sys.argv[1:4]
    sizes = [int(s) for s in sys.argv[4:]]
    payloads = []
    for size in sizes:
        if size == 256:
            with open(png256, 'rb') as f:
                payloads.append(f.read())
        else:
            with open(f'{rawdir}/{size}.rgba', 'rb') as f:
                payloads.append(bitmap_entry(f.read(), size))

    directory = struct.pack('<HHH', 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, payloads):
        dim = 0 if size == 256 else size
        directory += struct.pack('<BBBBHHII', dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out, 'wb') as f:
        f.write(directory + b''.join(payloads))


if __name__ == '__main__':
    main()
