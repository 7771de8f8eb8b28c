// The sound table opened on the headless device for one test, with WAV files
// in a scratch folder and the fatal message text to compare against.
#pragma once

#include "app/shell.h"
#include "fault.h"
#include "headless/headless.h"
#include "sound/sound.h"
#include "sound_test_support.h"

#include <gtest/gtest.h>

// The fatal error text for a step, in Windows-1251.
inline std::string FatalText(const std::string& step)
{
    return "\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 \xEF\xF0\xE5\xF0\xE2\xE0\xED\xE0\n\xCE\xF8\xE8\xE1\xEA\xE0 \xE2 "
        + step;
}

// Pulls frames of output (interleaved stereo) from the headless device.
inline std::vector<int16_t> Pull(int frames)
{
    std::vector<int16_t> out(2 * (size_t)frames);
    HeadlessPullAudio(out.data(), frames);
    return out;
}

class SoundTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        FaultClearAll();
        HeadlessSetAudioAvailable(true);
        ReleaseSound();
        NextSoundSlot = 0;
        ASSERT_NE(MakeTestWindow(), nullptr);
        ASSERT_TRUE(InitDirectSound(MainWindow));
        Boxes = HeadlessMessageBoxes().size();
    }

    void TearDown() override
    {
        ReleaseSound();
        FaultClearAll();
    }

    // Writes a 16-bit WAV of interleaved samples.
    std::string Wav16(const std::string& name, const std::vector<int16_t>& samples, int channels, uint32_t rate = 44100)
    {
        WavHeader h;
        h.Channels = (uint16_t)channels;
        h.Rate = rate;
        WriteWav(Dir.Path(name), h, SampleBytes(samples));
        return Dir.Path(name);
    }

    // Loads a file into a slot, expecting success.
    int32_t Load(const std::string& path, int32_t slot)
    {
        EXPECT_TRUE(LoadSound(slot, path.c_str())) << path;
        return slot;
    }

    // Message boxes shown since SetUp.
    size_t NewBoxes() const { return HeadlessMessageBoxes().size() - Boxes; }

    ScratchDir Dir;
    size_t Boxes = 0;
};
