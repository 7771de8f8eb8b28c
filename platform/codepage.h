// The Windows-1251 code page, in which the program keeps its texts.
#pragma once

#include <cstdint>
#include <string>

// The Unicode code point of a Windows-1251 byte (0 for the one unassigned byte, 0x98).
uint32_t Cp1251ToUnicode(uint8_t byte);
// The Windows-1251 byte of a code point, or -1 when the code page has none.
int UnicodeToCp1251(uint32_t codePoint);
// What NextUtf8CodePoint gives for a malformed sequence.
const uint32_t InvalidCodePoint = 0xFFFFFFFFu;
// Decodes the UTF-8 sequence at text (before end) and steps past it; InvalidCodePoint for a
// malformed one (an overlong form, a surrogate, beyond U+10FFFF, cut short), of which one byte is skipped.
uint32_t NextUtf8CodePoint(const unsigned char*& text, const unsigned char* end);
// A Windows-1251 text as UTF-8.
std::string Cp1251ToUtf8(const char* text);
