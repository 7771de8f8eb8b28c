// Helpers for the sound tests: scratch folders, WAV files written byte by
// byte, tools run from the shell, a window, and measurements of captured output.
#pragma once

#include "tests/support/test_files.h"
#include "win32.h"

#include <cstdint>
#include <string>
#include <vector>

// A fresh folder below /tmp, removed with everything in it at the end of the scope.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string Path(const std::string& name) const;

private:
    std::string Root;
};

// The fields of a canonical 44-byte WAV header.
struct WavHeader {
    uint16_t FormatTag = 1;
    uint16_t Channels = 1;
    uint32_t Rate = 44100;
    uint16_t Bits = 16;
    int BlockAlign = -1;    // -1: Channels * Bits / 8
    int64_t DataSize = -1;  // -1: the number of data bytes written
};

// Writes header + data to path (the header exactly as given, however wrong).
void WriteWav(const std::string& path, const WavHeader& header, const std::vector<uint8_t>& data);
// 16-bit samples as little-endian bytes.
std::vector<uint8_t> SampleBytes(const std::vector<int16_t>& samples);
// Interleaved 16-bit samples from little-endian bytes.
std::vector<int16_t> SamplesOf(const std::vector<uint8_t>& bytes);

// A square wave of `frames` frames, +amplitude / -amplitude, period 100 frames, on every channel.
std::vector<int16_t> SquareWave(int frames, int channels, int amplitude);
// A sine wave of `frames` frames, the same on every channel.
std::vector<int16_t> SineWave(int frames, int channels, double amplitude, double hz, int rate);

// One channel (0 left, 1 right) of interleaved stereo frames [from, to).
std::vector<int16_t> Channel(const std::vector<int16_t>& stereo, int channel, size_t from = 0, size_t to = SIZE_MAX);
double Rms(const std::vector<int16_t>& samples);
// 20 log10(a / b).
double Decibels(double a, double b);
// Number of frames from the first to the last frame with a sample other than 0 (0 when all are 0).
size_t SoundingFrames(const std::vector<int16_t>& stereo);

// A window for the sound device object, made the program's MainWindow.
HWND MakeTestWindow();
