/*
 * Builds sound test input, from generated 16-bit samples through little-endian bytes to a WAV
 * file, and measures the samples that come back. SampleBytes and SamplesOf are the bridge between
 * interleaved samples and file bytes. A ScratchDir must outlive the use of the paths it gives out,
 * since its destructor deletes the folder.
 */
#include "sound_test_support.h"

#include "app/shell.h"
#include "tests/support/test_window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

ScratchDir::ScratchDir()
{
    Root = MakeTempFolder("sound");
    EXPECT_FALSE(Root.empty());
    // Without a folder of its own the object falls back to /tmp, and the destructor tests for that
    // name so that the shared folder is not deleted.
    if (Root.empty())
        Root = "/tmp";
}

ScratchDir::~ScratchDir()
{
    if (Root != "/tmp")
        RemoveFolder(Root);
}

std::string ScratchDir::Path(const std::string& name) const
{
    return Root + "/" + name;
}

static void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    // Low byte first, with the bits above 16 dropped: 44100 is 0xAC44 and gives 44 AC.
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}

static void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

static void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)tag[i]);
}

void WriteWav(const std::string& path, const WavHeader& h, const std::vector<uint8_t>& data)
{
    // A value of 0 or more is taken as given, so that a test can write a wrong one; by default 2
    // channels of 16 bits give 4 bytes a frame.
    int blockAlign = h.BlockAlign >= 0 ? h.BlockAlign : h.Channels * h.Bits / 8;
    uint32_t dataSize = h.DataSize >= 0 ? (uint32_t)h.DataSize : (uint32_t)data.size();
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // The RIFF size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
    // the data chunk's header make 36.
    Put32(out, 36 + dataSize);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, h.FormatTag);
    Put16(out, h.Channels);
    Put32(out, h.Rate);
    Put32(out, h.Rate * (uint32_t)blockAlign);
    Put16(out, (uint32_t)blockAlign);
    Put16(out, h.Bits);
    PutTag(out, "data");
    Put32(out, dataSize);
    out.insert(out.end(), data.begin(), data.end());
    WriteFileBytes(path, out);
}

std::vector<uint8_t> SampleBytes(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    for (int16_t s : samples)
        Put16(out, (uint16_t)s);
    return out;
}

std::vector<int16_t> SamplesOf(const std::vector<uint8_t>& bytes)
{
    // An odd last byte is dropped.
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); i++)
        out[i] = (int16_t)(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return out;
}

std::vector<int16_t> SquareWave(int frames, int channels, int amplitude)
{
    std::vector<int16_t> out;
    for (int i = 0; i < frames; i++)
        for (int c = 0; c < channels; c++)
            out.push_back((int16_t)(i % 100 < 50 ? amplitude : -amplitude));
    return out;
}

std::vector<int16_t> SineWave(int frames, int channels, double amplitude, double hz, int rate)
{
    std::vector<int16_t> out;
    for (int i = 0; i < frames; i++)
        for (int c = 0; c < channels; c++)
            out.push_back((int16_t)std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)));
    return out;
}

std::vector<int16_t> Channel(const std::vector<int16_t>& stereo, int channel, size_t from, size_t to)
{
    std::vector<int16_t> out;
    size_t frames = stereo.size() / 2;
    for (size_t i = from; i < std::min(to, frames); i++)
        out.push_back(stereo[2 * i + (size_t)channel]);
    return out;
}

double Rms(const std::vector<int16_t>& samples)
{
    if (samples.empty())
        return 0;
    double sum = 0;
    for (int16_t s : samples)
        sum += (double)s * s;
    return std::sqrt(sum / (double)samples.size());
}

double Decibels(double a, double b)
{
    // A ratio of 10 gives 20; b = 0 with a above 0 gives infinity.
    return 20 * std::log10(a / b);
}

size_t SoundingFrames(const std::vector<int16_t>& stereo)
{
    // SIZE_MAX marks that no sounding frame was found yet. With sound only in frames 3 and 7 the
    // result is 5, as the silence in between counts.
    size_t frames = stereo.size() / 2, first = SIZE_MAX, last = 0;
    for (size_t i = 0; i < frames; i++) {
        if (stereo[2 * i] != 0 || stereo[2 * i + 1] != 0) {
            first = std::min(first, i);
            last = i;
        }
    }
    return first == SIZE_MAX ? 0 : last - first + 1;
}

HWND MakeTestWindow()
{
    MainWindow = CreateTestWindow(DefWindowProcA, "sound test");
    return MainWindow;
}
