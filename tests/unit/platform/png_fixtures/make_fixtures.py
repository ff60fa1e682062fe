#!/usr/bin/env python3
"""Writes the small PNG files the decoder tests read. Kept so the files can be remade."""
import struct
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, bit_depth, color_type, rows, extra=b""):
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, 0)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


# 2x2 grey, 8 bits: 0, 85 / 170, 255
with open("grey_2x2.png", "wb") as f:
    f.write(png(2, 2, 8, 0, [bytes([0, 85]), bytes([170, 255])]))

# 3x1 palette red, green, blue with alpha 255, 128, 0
plte = chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255]))
trns = chunk(b"tRNS", bytes([255, 128, 0]))
with open("palette_alpha_3x1.png", "wb") as f:
    f.write(png(3, 1, 8, 3, [bytes([0, 1, 2])], plte + trns))
