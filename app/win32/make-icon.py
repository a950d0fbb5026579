#!/usr/bin/env python3
"""Writes Lorvane's application icon (32 x 32 and 16 x 16, 32-bit with alpha) as an .ico file.

The picture: a dark terminal screen with green text lines, a plug lead at its foot. Drawn from
rectangles on a 32 x 32 grid and scaled down for the small size, so no image tools are needed.
"""
import struct
import sys

SCREEN_FRAME = (60, 60, 70)
SCREEN = (20, 24, 28)
TEXT = (80, 220, 110)
PLUG = (230, 170, 40)
LEAD = (40, 40, 40)

# (left, top, right, bottom) on the 32 x 32 grid, right and bottom exclusive, drawn in order.
SHAPES = [
    ((2, 3, 30, 24), SCREEN_FRAME),
    ((4, 5, 28, 22), SCREEN),
    ((6, 8, 20, 10), TEXT),
    ((6, 12, 24, 14), TEXT),
    ((6, 16, 15, 18), TEXT),
    ((16, 16, 18, 18), TEXT),
    ((15, 24, 17, 27), LEAD),
    ((11, 27, 21, 31), PLUG),
    ((13, 28, 14, 30), LEAD),
    ((18, 28, 19, 30), LEAD),
]


def pixels(size):
    """Rows top to bottom of (b, g, r, a)."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            gx, gy = x * 32 // size, y * 32 // size
            colour = None
            for (l, t, r, b), c in SHAPES:
                if l <= gx < r and t <= gy < b:
                    colour = c
            row.append((0, 0, 0, 0) if colour is None else (colour[2], colour[1], colour[0], 255))
        rows.append(row)
    return rows


def image(size):
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    body = b''.join(bytes(c for px in row for c in px) for row in reversed(pixels(size)))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytes(mask_stride * size)  # all zero: alpha decides
    return header + body + mask


def main():
    sizes = [32, 16]
    images = [image(s) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(images)
    with open(sys.argv[1], 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
