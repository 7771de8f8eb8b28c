"""Reads the uncompressed BMP files the program writes (8, 16 and 32 bits a pixel)."""
import struct


def read_bmp(path):
    """Returns (width, height, bits, rows): rows top to bottom, each a list of (r, g, b)."""
    data = open(path, 'rb').read()
    if data[:2] != b'BM':
        raise ValueError('%s: not a BMP file' % path)
    offset = struct.unpack_from('<I', data, 10)[0]
    width, height = struct.unpack_from('<ii', data, 18)
    bits = struct.unpack_from('<H', data, 28)[0]
    compression = struct.unpack_from('<I', data, 30)[0]
    if compression not in (0, 3) or bits not in (8, 16, 32):
        raise ValueError('%s: %d bits, compression %d not read here' % (path, bits, compression))
    palette = []
    if bits == 8:
        for i in range(256):
            b, g, r, _ = struct.unpack_from('<4B', data, 14 + struct.unpack_from('<I', data, 14)[0] + 4 * i)
            palette.append((r, g, b))
    stride = (width * bits // 8 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        start = offset + (abs(height) - 1 - y if height > 0 else y) * stride
        row = []
        for x in range(width):
            if bits == 8:
                row.append(palette[data[start + x]])
            elif bits == 16:
                v = struct.unpack_from('<H', data, start + 2 * x)[0]
                r, g, b = v >> 10 & 31, v >> 5 & 31, v & 31
                row.append((r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2))
            else:
                v = struct.unpack_from('<I', data, start + 4 * x)[0]
                row.append((v >> 16 & 255, v >> 8 & 255, v & 255))
        rows.append(row)
    return width, height, bits, rows
