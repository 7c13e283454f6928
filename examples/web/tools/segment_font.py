#!/usr/bin/env python3
"""Writes the example site's web font: the digits 0 to 9 and a space drawn
as seven-segment display digits, a TrueType font small enough to read in a
hex dump. The site's page shows its visit counter in it, so a browser that
shows those digits as segments has fetched and decoded the font.

    examples/web/tools/segment_font.py examples/web/site/fonts/segments.ttf
"""
import struct
import sys

UNITS = 1000
ASCENT, DESCENT = 800, -200
ADVANCE = 600

# The segments as rectangles (x0, y0, x1, y1), in font units.
T = 60  # stroke
L, R = 80, 520
B, M, TOP = 0, 340, 700
SEGMENTS = {
    "a": (L, TOP - T, R, TOP),
    "b": (R - T, M, R, TOP),
    "c": (R - T, B, R, M),
    "d": (L, B, R, B + T),
    "e": (L, B, L + T, M),
    "f": (L, M, L + T, TOP),
    "g": (L, M - T // 2, R, M + T // 2),
}
DIGITS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"]


def glyph(rectangles):
    """A simple glyph of rectangles, each one clockwise contour."""
    if not rectangles:
        return b""
    points = []
    ends = []
    for x0, y0, x1, y1 in rectangles:
        points += [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
        ends.append(len(points) - 1)
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    data = struct.pack(">hhhhh", len(rectangles), min(xs), min(ys), max(xs), max(ys))
    data += struct.pack(">%dH" % len(ends), *ends)
    data += struct.pack(">H", 0)  # no instructions
    data += bytes([0x01] * len(points))  # on the curve, 16-bit deltas
    last = 0
    for x in xs:
        data += struct.pack(">h", x - last)
        last = x
    last = 0
    for y in ys:
        data += struct.pack(">h", y - last)
        last = y
    return data + b"\0" * (-len(data) % 4)


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def name_table(names):
    records = b""
    strings = b""
    for name_id, text in sorted(names.items()):
        encoded = text.encode("utf-16-be")
        records += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(encoded), len(strings))
        strings += encoded
    return struct.pack(">HHH", 0, len(names), 6 + len(records)) + records + strings


def main(path):
    # Glyph 0 is .notdef (a box), 1 to 10 the digits, 11 the space.
    outlines = [glyph([(L, B, R, B + T), (L, TOP - T, R, TOP), (L, B, L + T, TOP), (R - T, B, R, TOP)])]
    outlines += [glyph([SEGMENTS[s] for s in digit]) for digit in DIGITS]
    outlines.append(glyph([]))
    count = len(outlines)
    offsets = [0]
    for outline in outlines:
        offsets.append(offsets[-1] + len(outline))

    tables = {}
    tables[b"glyf"] = b"".join(outlines)
    tables[b"loca"] = struct.pack(">%dI" % len(offsets), *offsets)
    tables[b"head"] = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, UNITS,
                                  0, 0, L, B, R, TOP, 0, 8, 2, 1, 0)
    tables[b"hhea"] = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, ASCENT, DESCENT, 0, ADVANCE, 0, ADVANCE - R,
                                  R, 1, 0, 0, 0, 0, 0, 0, 0, count)
    tables[b"hmtx"] = b"".join(struct.pack(">Hh", ADVANCE, L if i < count - 1 else 0) for i in range(count))
    tables[b"maxp"] = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, count, 4 * 7, 7, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    # The space, the digits, and the closing segment that every format 4
    # table has; each segment maps by a delta.
    segments = [(0x20, 0x20, count - 1 - 0x20), (0x30, 0x39, 1 - 0x30), (0xFFFF, 0xFFFF, 1)]
    seg_count = len(segments)
    search = 2 * (1 << (seg_count.bit_length() - 1))
    subtable = struct.pack(">HHHHHHH", 4, 16 + 8 * seg_count, 0, 2 * seg_count, search,
                           seg_count.bit_length() - 1, 2 * seg_count - search)
    subtable += struct.pack(">%dH" % seg_count, *[s[1] for s in segments]) + b"\0\0"
    subtable += struct.pack(">%dH" % seg_count, *[s[0] for s in segments])
    subtable += struct.pack(">%dH" % seg_count, *[s[2] & 0xFFFF for s in segments])
    subtable += struct.pack(">%dH" % seg_count, *[0] * seg_count)
    tables[b"cmap"] = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + subtable
    tables[b"OS/2"] = struct.pack(">HhHHHhhhhhhhhhhh10sIIII4sHHHhhhHHIIhhHHH", 4, ADVANCE, 400, 5, 0,
                                  650, 700, 0, 140, 650, 700, 0, 480, T, 300, 0, b"\0" * 10, 1, 0, 0, 0, b"MRVX",
                                  0x40, 0x20, 0x39, ASCENT, DESCENT, 0, ASCENT, -DESCENT, 1, 0, 500, TOP, 0, 0x20, 1)
    tables[b"post"] = struct.pack(">IIhhIIIII", 0x00030000, 0, -100, T, 0, 0, 0, 0, 0)
    tables[b"name"] = name_table({1: "Marovex Segments", 2: "Regular", 3: "Marovex Segments 1.0",
                                  4: "Marovex Segments", 5: "Version 1.0", 6: "MarovexSegments-Regular"})

    tags = sorted(tables)
    entry = len(tags).bit_length() - 1
    font = struct.pack(">IHHHH", 0x00010000, len(tags), 16 << entry, entry, 16 * len(tags) - (16 << entry))
    offset = 12 + 16 * len(tags)
    body = b""
    where = {}
    for tag in tags:
        data = tables[tag]
        where[tag] = offset + len(body)
        font += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    font += body
    # The whole font sums to 0xB1B0AFBA, by the head table's adjustment.
    head = where[b"head"]
    adjustment = (0xB1B0AFBA - checksum(font)) & 0xFFFFFFFF
    font = font[:head + 8] + struct.pack(">I", adjustment) + font[head + 12:]
    with open(path, "wb") as out:
        out.write(font)


if __name__ == "__main__":
    main(sys.argv[1])
