/*
 * Converts between Windows-1251 bytes, Unicode code points and UTF-8. Both single-character
 * directions share the HighHalf table and handle ASCII and the main Cyrillic block by arithmetic,
 * and Cp1251ToUtf8 builds on the first of them.
 */
#include "codepage.h"

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F and the rest is ASCII.
// clang-format off
static const uint16_t HighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};
// clang-format on

uint32_t Cp1251ToUnicode(uint8_t byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0);
    // Byte 0x98 has no character and gives 0 from the table.
    return HighHalf[byte - 0x80];
}

int UnicodeToCp1251(uint32_t codePoint)
{
    if (codePoint < 0x80)
        return (int)codePoint;
    if (codePoint >= 0x0410 && codePoint <= 0x044F)
        return (int)(0xC0 + (codePoint - 0x0410));
    // The index gives the byte back: U+20AC sits at index 8, so it returns 0x88.
    for (int i = 0; i < 64; i++)
        if (HighHalf[i] != 0 && HighHalf[i] == codePoint)
            return 0x80 + i;
    return -1;
}

// Needs text below end, since the first byte is read unchecked. On a bad sequence text has moved
// past the lead byte only, so decoding can resume at the next byte.
uint32_t NextUtf8CodePoint(const unsigned char*& text, const unsigned char* end)
{
    uint32_t c = *text++;
    if (c < 0x80)
        return c;
    // C0 and C1 could only start overlong forms, and F5 and up would exceed U+10FFFF, so they
    // count as invalid, as do stray continuation bytes.
    int more = c >= 0xC2 && c < 0xE0 ? 1 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xF0 && c < 0xF5 ? 3 : 0;
    if (more == 0 || end - text < more)
        return InvalidCodePoint;
    // The mask keeps the lead byte's payload. For D0 90 it leaves 0x10, and the loop makes 0x10 <<
    // 6 | 0x10 = 0x410.
    uint32_t codePoint = c & (0x3F >> more);
    for (int i = 0; i < more; i++) {
        if ((text[i] & 0xC0) != 0x80)
            return InvalidCodePoint;
        codePoint = codePoint << 6 | (text[i] & 0x3F);
    }
    // Smallest value allowed for each count of continuation bytes; E0 80 80 decodes to 0, below
    // 0x800, and is refused as overlong.
    static const uint32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[more] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint < 0xE000))
        return InvalidCodePoint;
    text += more;
    return codePoint;
}

std::string Cp1251ToUtf8(const char* text)
{
    std::string out;
    for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
        uint32_t c = Cp1251ToUnicode(*p);
        // Without this, byte 0x98 would put a NUL into the output.
        if (c == 0)
            c = 0xFFFD;
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            // Three bytes are enough, as no value reaching here exceeds 0xFFFD.
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}
