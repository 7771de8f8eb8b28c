// Canonical PCM WAV files: the 44-byte header with the 16-byte format chunk
// first and the data chunk right behind it, as the game's reader takes them.
#pragma once

#include <cstdint>
#include <vector>

// The bytes of a 16-bit mono file of the samples at rate.
std::vector<uint8_t> EncodeWav16Mono(const std::vector<int16_t>& samples, int rate);
