#!/usr/bin/env python3
"""Draws Vellisk's icon, a page of code under a red "no //" sign, into vellisk.ico.

Two images, 16x16 and 32x32, 8 bits per pixel. The output is the same byte for byte
on every run, so the committed .ico can be checked against this script:
    python3 res/make_icon.py res/vellisk.ico
"""
import math
import struct
import sys

PALETTE = [
    (0, 0, 0),        # 0: under the transparent mask
    (255, 255, 255),  # 1: page
    (64, 64, 72),     # 2: outline
    (200, 200, 208),  # 3: folded corner
    (40, 90, 200),    # 4: code
    (220, 30, 30),    # 5: the sign
    (30, 150, 60),    # 6: the comment slashes
]


def draw(size):
    s = size / 32.0
    pixels = [[0] * size for _ in range(size)]
    opaque = [[False] * size for _ in range(size)]

    def put(x, y, colour):
        if 0 <= x < size and 0 <= y < size:
            pixels[y][x] = colour
            opaque[y][x] = True

    left, top, right, bottom, fold = round(4 * s), round(1 * s), round(23 * s), round(28 * s), round(6 * s)
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            cut = x - (right - fold) > y - top  # beyond the folded corner
            if cut:
                continue
            edge = x in (left, right) or y in (top, bottom) or x - (right - fold) == y - top
            in_fold = x >= right - fold and y <= top + fold and x - (right - fold) <= y - top
            put(x, y, 2 if edge else 3 if in_fold and x > right - fold and y < top + fold else 1)
    for x in range(right - fold, right + 1):
        put(x, top + fold, 2)
    put(right - fold, top, 2)
    for y in range(top, top + fold + 1):
        put(right - fold, y, 2)

    lines = [(8, 14), (12, 18), (16, 11), (20, 15), (24, 9)] if size >= 32 else [(5, 6), (8, 7), (11, 4)]
    for row, length in lines:
        y = round(row * s) if size >= 32 else row
        for x in range(left + 3 if size >= 32 else left + 2, min(left + 3 + length, right - 1)):
            put(x, y, 4)
            if size >= 32:
                put(x, y + 1, 4)

    # The sign: a red ring with a bar, over two green slashes.
    cx, cy, r = 23.5 * s, 23.5 * s, 8 * s
    ring = 2.2 * s if size >= 32 else 1.1
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            if d <= r:
                put(x, y, 1)
            for off in (-0.28 * r, 0.28 * r):
                # slashes lean like "/" : x grows as y falls
                if size >= 32 and d < r - ring and abs((dx - off) + dy * 0.45) < 0.9 * max(s, 0.75) and abs(dy) < 0.6 * r:
                    put(x, y, 6)
            if r - ring <= d <= r:
                put(x, y, 5)
            # the bar from top left to bottom right
            if d <= r and abs(dx - dy) / math.sqrt(2) < ring / 2 + 0.2:
                put(x, y, 5)
    return pixels, opaque


def image(size):
    pixels, opaque = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, 0, 0, 0, 0, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE + [(0, 0, 0)] * (256 - len(PALETTE)))
    xor = b"".join(bytes(pixels[y]) for y in reversed(range(size)))  # rows of 16 and 32 bytes need no padding
    mask_row = (size + 31) // 32 * 4
    mask = b""
    for y in reversed(range(size)):
        row = bytearray(mask_row)
        for x in range(size):
            if not opaque[y][x]:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(row)
    return header + palette + xor + mask


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "vellisk.ico"
    images = [image(16), image(32)]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, img in zip((16, 32), images):
        data += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 8, len(img), offset)
        offset += len(img)
    data += b"".join(images)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
