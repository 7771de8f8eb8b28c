/*
 * Turns RGBA pixels into a complete PNG file in memory. EncodePngRgba gathers the rows, wraps them
 * in a zlib stream and emits the header, data and end chunks in that order, while PutChunk frames
 * each one with its length and CRC. The caller must supply at least width * height * 4 bytes,
 * since the rows are copied without a check.
 */
#include "png_writer.h"

#include <algorithm>

static void PutBig32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((uint8_t)(v >> shift));
}

static uint32_t Crc32(const uint8_t* bytes, size_t count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; i++) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; bit++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

static uint32_t Adler32(const std::vector<uint8_t>& bytes)
{
    uint32_t a = 1, b = 0;
    for (uint8_t byte : bytes) {
        // Reducing at every step keeps both sums within 16 bits, so they pack into one word.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// Length, type, data, and a CRC over type and data.
static void PutChunk(std::vector<uint8_t>& out, const char type[5], const std::vector<uint8_t>& data)
{
    PutBig32(out, (uint32_t)data.size());
    // An index survives the reallocation that the inserts may cause; it points past the length,
    // which the CRC leaves out.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, Crc32(&out[start], out.size() - start));
}

std::vector<uint8_t> EncodePngRgba(int width, int height, const std::vector<uint8_t>& rgba)
{
    // Each row starts with filter type 0 (none).
    std::vector<uint8_t> raw;
    size_t rowBytes = (size_t)width * 4;
    for (int y = 0; y < height; y++) {
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + y * rowBytes, rgba.begin() + (y + 1) * rowBytes);
    }
    // zlib stream: header (deflate, 32 KB window, no preset dictionary), stored blocks, Adler-32.
    std::vector<uint8_t> zlib = {0x78, 0x01};
    size_t done = 0;
    do {
        // A block's length has 16 bits, so 70000 raw bytes become blocks of 65535 and 4465, the
        // second marked last. Empty input still gets one final block.
        size_t count = std::min<size_t>(65535, raw.size() - done);
        bool last = done + count == raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back((uint8_t)count);
        zlib.push_back((uint8_t)(count >> 8));
        zlib.push_back((uint8_t)~count);
        zlib.push_back((uint8_t)(~count >> 8));
        zlib.insert(zlib.end(), raw.begin() + done, raw.begin() + done + count);
        done += count;
    } while (done < raw.size());
    PutBig32(zlib, Adler32(raw));

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig32(header, (uint32_t)width);
    PutBig32(header, (uint32_t)height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", zlib);
    PutChunk(out, "IEND", {});
    return out;
}
