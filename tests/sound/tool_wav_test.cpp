// WAV files written by sox and espeak-ng, loaded and played through the
// table; the output is compared with sox's own conversion of the same file to
// 44100 Hz 16-bit stereo (sample for sample at the file's own rate, by the
// error's level when the mixer resamples).
#include "sound_table_fixture.h"

#include <cmath>

struct ToolCase {
    const char* Name;
    std::string Make;  // shell command writing $OUT
    bool Resampled;
    double MinCleanDb;  // resampled: signal to error ratio at least
};

static void PrintTo(const ToolCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ToolWav : public SoundTable, public ::testing::WithParamInterface<ToolCase> { };

// Plays the file once through slot 0, a frame at a time, and returns every frame until it stopped.
static std::vector<int16_t> PlayWhole(const std::string& path)
{
    int32_t slot = 0;
    EXPECT_TRUE(LoadSound(slot, path.c_str()));
    StartSound(0, 0, 0, slot);
    std::vector<int16_t> out;
    int16_t frame[2];
    for (int i = 0; i < 10 * 44100 && IsSoundPlaying(slot); i++) {
        HeadlessPullAudio(frame, 1);
        out.push_back(frame[0]);
        out.push_back(frame[1]);
    }
    EXPECT_FALSE(IsSoundPlaying(slot));
    return out;
}

TEST_P(ToolWav, PlaysLikeTheToolConvertsIt)
{
    const ToolCase& c = GetParam();
    std::string wav = Dir.Path("made.wav"), raw = Dir.Path("ref.raw");
    ASSERT_EQ(0, RunShell("OUT='" + wav + "'; " + c.Make)) << c.Make;
    ASSERT_EQ(0, RunShell("sox -V1 -D '" + wav + "' -t raw -e signed-integer -b 16 -c 2 -r 44100 '" + raw + "'"));
    std::vector<int16_t> ref = SamplesOf(ReadFileBytes(raw));
    ASSERT_GT(ref.size(), 2000u);

    std::vector<int16_t> out = PlayWhole(wav);
    size_t frames = ref.size() / 2;
    if (!c.Resampled) {
        ASSERT_EQ(out.size(), ref.size());
        for (size_t i = 0; i < ref.size(); i++)
            ASSERT_EQ(out[i], ref[i]) << "sample " << i;
        return;
    }
    // The playing time is the file's, at the output rate.
    ASSERT_NEAR((double)out.size() / 2, (double)frames, 2.0);
    frames = std::min(frames, out.size() / 2);
    for (int channel : {0, 1}) {
        std::vector<int16_t> a = Channel(out, channel, 0, frames), b = Channel(ref, channel, 0, frames), error;
        for (size_t i = 0; i < b.size(); i++)
            error.push_back((int16_t)std::clamp(a[i] - b[i], -32768, 32767));
        EXPECT_GT(Decibels(Rms(b), Rms(error)), c.MinCleanDb) << "channel " << channel;
    }
}

static const std::string Sox = "sox -V1 -n ";
static const std::string Tones = " synth 0.25 sine 440 sine 660 gain -3";
static const std::string Tone = " synth 0.25 sine 440 gain -3";
static const std::string Speech = "Kelmar sound check: one, two, three.";

INSTANTIATE_TEST_SUITE_P(
    Files, ToolWav,
    ::testing::Values(
        ToolCase{"Sox16BitStereo", Sox + "-r 44100 -b 16 -c 2 \"$OUT\"" + Tones, false, 0},
        ToolCase{"Sox16BitMono", Sox + "-r 44100 -b 16 -c 1 \"$OUT\"" + Tone, false, 0},
        ToolCase{"Sox8BitStereo", Sox + "-r 44100 -b 8 -c 2 \"$OUT\"" + Tones, false, 0},
        ToolCase{"Sox8BitMono", Sox + "-r 44100 -b 8 -c 1 \"$OUT\"" + Tone, false, 0},
        ToolCase{"Sox16BitStereo22050", Sox + "-r 22050 -b 16 -c 2 \"$OUT\"" + Tones, true, 40},
        ToolCase{"Sox8BitMono11025", Sox + "-r 11025 -b 8 -c 1 \"$OUT\"" + Tone, true, 35},
        ToolCase{"Sox16BitMono48000", Sox + "-r 48000 -b 16 -c 1 \"$OUT\"" + Tone, true, 55},
        ToolCase{"EspeakFile", "espeak-ng -w \"$OUT\" '" + Speech + "'", true, 22},
        // Written to a pipe, espeak-ng cannot go back to fill in the sizes: the header claims far more data.
        ToolCase{"EspeakStream", "espeak-ng --stdout '" + Speech + "' > \"$OUT\"", true, 22}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SoundTable, StreamedEspeakFileHoldsLessThanItsHeaderSays)
{
    std::string wav = Dir.Path("stream.wav");
    ASSERT_EQ(0, RunShell("espeak-ng --stdout '" + Speech + "' > '" + wav + "'"));
    std::vector<uint8_t> bytes = ReadFileBytes(wav);
    ASSERT_GT(bytes.size(), 44u);
    uint32_t declared = bytes[40] | bytes[41] << 8 | bytes[42] << 16 | (uint32_t)bytes[43] << 24;
    ASSERT_GT(declared, bytes.size());
    WaveFile w;
    ASSERT_TRUE(w.Open(wav.c_str()));
    EXPECT_EQ(w.GetSize(), bytes.size() - 44);
}
