/*
 * Builds a whole WAV file in memory, header first and samples after, with the sizes computed up
 * front from the sample count.
 */
#include "wav_writer.h"

#include "byte_output.h"

static void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

std::vector<uint8_t> EncodeWav16Mono(const std::vector<int16_t>& samples, int rate)
{
    uint32_t dataBytes = (uint32_t)samples.size() * 2;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: the 44 header bytes less the first 8, plus the samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, (uint32_t)rate);
    Put32(out, (uint32_t)rate * 2);  // bytes a second
    Put16(out, 2);                   // bytes a frame
    Put16(out, 16);                  // bits a sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : samples)
        Put16(out, (uint16_t)s);
    return out;
}
