// The Windows-1251 code page, in which the program keeps its texts.
#pragma once

#include <cstdint>
#include <string>

// The Unicode code point of a Windows-1251 byte (0 for the one unassigned byte, 0x98).
uint32_t Cp1251ToUnicode(uint8_t byte);
// The Windows-1251 byte of a code point, or -1 when the code page has none.
int UnicodeToCp1251(uint32_t codePoint);
// A Windows-1251 text as UTF-8.
std::string Cp1251ToUtf8(const char* text);
