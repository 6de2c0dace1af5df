#!/usr/bin/env python3
"""Writes the stand-in back end's pictures: one small made-up picture per
folder of picture addresses the fixtures name (http://img.vantrel.test/<folder>/...),
as <folder>.jpg or <folder>.png beside this script.  Plain Python only: PNG
through zlib, JPEG through a small baseline encoder below.  Run it again
after changing the table; its output is checked in."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# folder: (extension, width, height, base colour)
PICTURES = {
    "ach": ("png", 64, 64, (250, 180, 40)),
    "ad": ("jpg", 375, 559, (40, 90, 170)),
    "avatar": ("jpg", 96, 96, (90, 150, 210)),
    "badge": ("png", 144, 240, (215, 120, 0)),
    "badgeoff": ("png", 144, 240, (140, 140, 140)),
    "banner": ("jpg", 375, 211, (30, 120, 200)),
    "board": ("jpg", 240, 120, (70, 160, 120)),
    "brand": ("png", 80, 80, (200, 60, 60)),
    "car": ("jpg", 240, 160, (120, 120, 140)),
    "club": ("jpg", 160, 160, (150, 90, 180)),
    "goods": ("jpg", 200, 200, (230, 120, 60)),
    "label": ("png", 32, 16, (255, 120, 40)),
    "live": ("jpg", 240, 160, (200, 70, 90)),
    "model": ("jpg", 240, 160, (100, 130, 170)),
    "news": ("jpg", 240, 160, (60, 140, 150)),
    "post": ("jpg", 240, 180, (170, 140, 100)),
    "prize": ("jpg", 160, 160, (220, 170, 40)),
    "rank": ("png", 48, 48, (240, 100, 40)),
    "series": ("jpg", 240, 160, (90, 110, 130)),
    "theme": ("jpg", 240, 120, (110, 170, 90)),
    "title": ("png", 48, 48, (230, 80, 80)),
}
# Folders of emblems rather than photos: a round medal with a star on a clear
# ground, as an achievement title's icon is drawn beside its name.
MEDALS = {"title"}
# Medals for a 72 x 120 point slot of a user's page, drawn at twice that: the
# slot's caption crosses its top and the title sits under the medal, so both
# bands stay clear (reached, and grey for not yet reached).  Their rim is darker,
# so that a slot half off the screen still stands out from the white strip.
SLOT_MEDALS = {"badge": (72, 124, 54), "badgeoff": (72, 124, 54)}
# Folders whose pictures differ by name: <folder>-<k> for k below the count,
# each a turn of the base colour (the picture host picks one per name).
VARIANTS = {"banner": 4, "news": 4}
# Boards have both kinds of address.
EXTRA = {"board.png": (80, 80, (70, 160, 120))}


def pixels(width, height, colour):
    """A base colour with a lighter diagonal band and a dark corner square."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            r, g, b = colour
            if abs((x - y * width / height)) < width / 8:
                r, g, b = (min(255, c + 60) for c in (r, g, b))
            if x < width / 6 and y < height / 6:
                r, g, b = (c // 3 for c in (r, g, b))
            row.append((r, g, b))
        rows.append(row)
    return rows


def medal(width, height, colour, centre=None, rim=70):
    """A disc of the colour with a rim lighter by `rim` (darker when negative) and a white
    five-pointed star, clear around; centred unless (x, y, radius) is given."""
    cx, cy, radius = centre or (width / 2, height / 2, min(width, height) / 2 - 1)
    star = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = radius * (0.62 if k % 2 == 0 else 0.26)
        star.append((cx + r * math.cos(a), cy + r * math.sin(a)))

    def inside(x, y):
        hit = False
        for (x1, y1), (x2, y2) in zip(star, star[1:] + star[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                hit = not hit
        return hit

    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d > radius:
                row.append((0, 0, 0, 0))
            elif d > radius * 0.84:
                row.append(tuple(max(0, min(255, c + rim)) for c in colour) + (255,))
            elif inside(x + 0.5, y + 0.5):
                row.append((255, 255, 255, 255))
            else:
                row.append(tuple(colour) + (255,))
        rows.append(row)
    return rows


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    kind = 6 if len(rows[0][0]) == 4 else 2  # with alpha, or plain RGB

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, kind, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


QUANT = [
    16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56,
    14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
]


def zigzag():
    order = []
    for s in range(15):
        rs = range(min(s, 7), max(0, s - 7) - 1, -1) if s % 2 == 0 else range(max(0, s - 7), min(s, 7) + 1)
        order.extend(r * 8 + (s - r) for r in rs)
    return order


ZIGZAG = zigzag()
COS = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]
SCALE = [math.sqrt(0.5) if u == 0 else 1.0 for u in range(8)]
# Every symbol gets a code of one length: a valid, if not the smallest, table.
DC_SYMBOLS = list(range(12))
AC_SYMBOLS = [0x00, 0xF0] + [(run << 4) | size for run in range(16) for size in range(1, 11)]


def codes(symbols, length):
    return {s: (i, length) for i, s in enumerate(symbols)}


DC_CODES = codes(DC_SYMBOLS, 4)
AC_CODES = codes(AC_SYMBOLS, 8)


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, value, length):
        for i in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc = 0
                self.n = 0

    def flush(self):
        if self.n:
            self.put((1 << (8 - self.n)) - 1, 8 - self.n)


def category(v):
    v = abs(v)
    n = 0
    while v:
        n += 1
        v >>= 1
    return n


def encode_block(block, previous_dc, bits):
    rows = [[sum(block[y * 8 + x] * COS[u][x] for x in range(8)) for u in range(8)] for y in range(8)]
    coeffs = [0] * 64
    for v in range(8):
        for u in range(8):
            f = 0.25 * SCALE[u] * SCALE[v] * sum(rows[y][u] * COS[v][y] for y in range(8))
            coeffs[v * 8 + u] = int(round(f / QUANT[v * 8 + u]))
    zz = [coeffs[i] for i in ZIGZAG]
    diff = zz[0] - previous_dc
    size = category(diff)
    bits.put(*DC_CODES[size])
    if size:
        bits.put(diff if diff > 0 else diff + (1 << size) - 1, size)
    run = 0
    for v in zz[1:]:
        if v == 0:
            run += 1
            continue
        while run > 15:
            bits.put(*AC_CODES[0xF0])
            run -= 16
        size = category(v)
        bits.put(*AC_CODES[(run << 4) | size])
        bits.put(v if v > 0 else v + (1 << size) - 1, size)
        run = 0
    if run:
        bits.put(*AC_CODES[0x00])
    return zz[0]


def jpeg(rows):
    height, width = len(rows), len(rows[0])
    planes = [[], [], []]
    for row in rows:
        for r, g, b in row:
            planes[0].append(0.299 * r + 0.587 * g + 0.114 * b - 128)
            planes[1].append(-0.168736 * r - 0.331264 * g + 0.5 * b)
            planes[2].append(0.5 * r - 0.418688 * g - 0.081312 * b)

    def segment(marker, data):
        return struct.pack(">HH", marker, len(data) + 2) + data

    def dht(table_class, table_id, symbols, length):
        counts = [0] * 16
        counts[length - 1] = len(symbols)
        return segment(0xFFC4, bytes([(table_class << 4) | table_id]) + bytes(counts) + bytes(symbols))

    head = b"\xff\xd8"
    head += segment(0xFFE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    head += segment(0xFFDB, b"\x00" + bytes(QUANT[i] for i in ZIGZAG))
    head += segment(0xFFC0, struct.pack(">BHHB", 8, height, width, 3) + b"\x01\x11\x00\x02\x11\x00\x03\x11\x00")
    head += dht(0, 0, DC_SYMBOLS, 4) + dht(1, 0, AC_SYMBOLS, 8)
    head += segment(0xFFDA, b"\x03\x01\x00\x02\x00\x03\x00\x00\x3f\x00")

    bits = Bits()
    dc = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c in range(3):
                block = [planes[c][min(by + y, height - 1) * width + min(bx + x, width - 1)]
                         for y in range(8) for x in range(8)]
                dc[c] = encode_block(block, dc[c], bits)
    bits.flush()
    return head + bytes(bits.out) + b"\xff\xd9"


def main():
    todo = {f"{folder}.{ext}": (w, h, colour) for folder, (ext, w, h, colour) in PICTURES.items()}
    todo.update(EXTRA)
    for folder, count in VARIANTS.items():
        ext, w, h, (r, g, b) = PICTURES[folder]
        for k in range(count):
            turned = [(r, g, b), (g, b, r), (b, r, g), (r, b, g)][k % 4]
            todo[f"{folder}-{k}.{ext}"] = (w, h, turned)
    for name, (w, h, colour) in sorted(todo.items()):
        folder = name.split(".")[0]
        if folder in SLOT_MEDALS:
            rows = medal(w, h, colour, SLOT_MEDALS[folder], rim=-45)
        elif folder in MEDALS:
            rows = medal(w, h, colour)
        else:
            rows = pixels(w, h, colour)
        data = png(rows) if name.endswith(".png") else jpeg(rows)
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
        print(name, len(data), "bytes")


if __name__ == "__main__":
    main()
