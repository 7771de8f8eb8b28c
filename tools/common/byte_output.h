// The bytes the generators write: little-endian numbers into a file's image, and the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Appends the low 16 bits of v, low byte first.
void Put16(std::vector<uint8_t>& out, uint32_t v);
// Appends v, low byte first.
void Put32(std::vector<uint8_t>& out, uint32_t v);
// Writes bytes to a file; false on failure.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
