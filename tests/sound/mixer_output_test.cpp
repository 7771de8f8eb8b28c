// What the mixer hands the device, measured on the headless device's output:
// volume and pan in decibels, looping, stopping, frequency, the end of a
// one-shot sound, sums and clamping, 8-bit and mono sources.
#include "sound_table_fixture.h"

#include <cmath>

// One stretch of output while a slot plays, started with StartSound.
static std::vector<int16_t> PlayAndPull(int32_t slot, LONG pan, LONG volume, int frames)
{
    // Starting rewinds the slot, so each stretch is measured from the sound's first frame even if
    // the slot was still playing.
    StartSound(pan, volume, 0, slot);
    return Pull(frames);
}

TEST_F(SoundTable, VolumeAttenuatesByItsDecibels)
{
    int32_t slot = Load(Wav16("sine.wav", SineWave(4410, 2, 16000, 441, 44100), 2), 0);
    double full = Rms(Channel(PlayAndPull(slot, 0, 0, 4410), 0));
    // A sine of amplitude 16000 has an RMS of about 16000 / 1.414 = 11314. Checking the reference
    // first keeps a silent or weak one from making the ratios below meaningless.
    ASSERT_GT(full, 11000);
    // Volumes are in hundredths of a decibel, so -600 must lower both channels by 6 dB, to about
    // half the amplitude.
    for (LONG volume : {-100L, -600L, -2000L, -4000L}) {
        std::vector<int16_t> out = PlayAndPull(slot, 0, volume, 4410);
        for (int channel : {0, 1})
            EXPECT_NEAR(Decibels(Rms(Channel(out, channel)), full), volume / 100.0, 0.02)
                << "volume " << volume << " channel " << channel;
    }
    // The minimum volume has to give true silence, with no sounding frame left.
    EXPECT_EQ(SoundingFrames(PlayAndPull(slot, 0, DSBVOLUME_MIN, 4410)), 0u);
}

TEST_F(SoundTable, PanAttenuatesTheOtherSide)
{
    int32_t slot = Load(Wav16("sine.wav", SineWave(4410, 1, 16000, 441, 44100), 1), 0);
    double full = Rms(Channel(PlayAndPull(slot, 0, 0, 4410), 0));
    // A negative pan lowers the right side and a positive one the left, and the volume is added to
    // both. Pan 300 with volume -300 gives -3 - 3 = -6 dB on the left and -3 dB on the right.
    struct Case {
        LONG Pan, Volume;
        double LeftDb, RightDb;  // NAN: silent
    } cases[] = {
        {DSBPAN_LEFT, 0, 0, NAN}, {DSBPAN_RIGHT, 0, NAN, 0}, {-600, 0, 0, -6},
        {600, 0, -6, 0},          {300, -300, -6, -3},       {-9999, 0, 0, -99.99},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> out = PlayAndPull(slot, c.Pan, c.Volume, 4410);
        double expected[2] = {c.LeftDb, c.RightDb};
        for (int channel : {0, 1}) {
            std::vector<int16_t> side = Channel(out, channel);
            SCOPED_TRACE("pan " + std::to_string(c.Pan) + " channel " + std::to_string(channel));
            // NAN has to be tested first: it fails the comparison with -60 and would fall through
            // to the loose last check. That check exists because -99.99 dB turns a peak of 16000
            // into about 0.16, below one 16-bit step, so no exact ratio can be measured.
            if (std::isnan(expected[channel]))
                EXPECT_EQ(std::count(side.begin(), side.end(), 0), (long)side.size());
            else if (expected[channel] > -60)
                EXPECT_NEAR(Decibels(Rms(side), full), expected[channel], 0.02);
            else
                EXPECT_LT(Rms(side), full / 1000);
        }
    }
}

TEST_F(SoundTable, LoopingRepeatsUntilStopped)
{
    std::vector<int16_t> ramp;
    for (int i = 0; i < 1000; i++) {
        // The left channel rises while the right one falls, so swapped channels or a slipped frame
        // would show in the comparison.
        ramp.push_back((int16_t)(i * 30 - 15000));
        ramp.push_back((int16_t)(15000 - i * 30));
    }
    int32_t slot = Load(Wav16("ramp.wav", ramp, 2), 1);
    StartSound(0, 0, DSBPLAY_LOOPING, slot);
    // 3500 frames are three passes of the 1000-frame sound and half of a fourth, so the sound is
    // stopped at frame 500.
    std::vector<int16_t> out = Pull(3500);
    for (size_t i = 0; i < out.size(); i++)
        ASSERT_EQ(out[i], ramp[i % ramp.size()]) << "sample " << i;
    EXPECT_TRUE(IsSoundPlaying(slot));
    DWORD status = 0;
    SoundBuffer[slot]->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);

    StopSound(slot);
    EXPECT_FALSE(IsSoundPlaying(slot));
    EXPECT_EQ(SoundingFrames(Pull(3000)), 0u);

    // Play alone resumes where Stop left it; a start rewinds.
    SoundBuffer[slot]->Play(0, 0, DSBPLAY_LOOPING);
    out = Pull(1);
    EXPECT_EQ(out[0], ramp[2 * 500]);
    // Unlike Play alone, this goes back to frame 0, where the left sample is -15000.
    StartSound(0, 0, DSBPLAY_LOOPING, slot);
    out = Pull(1);
    EXPECT_EQ(out[0], ramp[0]);
}

TEST_F(SoundTable, OneShotStopsAtItsEnd)
{
    std::vector<int16_t> tone = SquareWave(1234, 2, 5000);
    int32_t slot = Load(Wav16("tone.wav", tone, 2), 2);
    StartSoundOnce(0, 0, slot);
    // One frame short of the 1234 in the sound, so it must still be playing. Pulling the last
    // frame has to clear the playing state at once, without a further pull.
    std::vector<int16_t> out = Pull(1233);
    EXPECT_TRUE(IsSoundPlaying(slot));
    std::vector<int16_t> last = Pull(1);
    EXPECT_FALSE(IsSoundPlaying(slot));
    out.insert(out.end(), last.begin(), last.end());
    EXPECT_EQ(out, tone);
    EXPECT_EQ(SoundingFrames(Pull(2000)), 0u);
    // The odd starting value shows that GetStatus really writes the zero.
    DWORD status = 123;
    SoundBuffer[slot]->GetStatus(&status);
    EXPECT_EQ(status, 0u);
}

TEST_F(SoundTable, StartingAPlayingSoundRestartsItWithTheNewPanAndVolume)
{
    std::vector<int16_t> ramp;
    for (int i = 0; i < 2000; i++)
        ramp.push_back((int16_t)(i * 10 + 100));
    int32_t slot = Load(Wav16("ramp.wav", ramp, 1), 3);
    StartSound(0, 0, 0, slot);
    Pull(700);
    // The sound is 700 frames in at this point. The next 2000 frames match the ramp from its
    // beginning and end the sound, so the restart did rewind.
    StartSound(DSBPAN_LEFT, -600, 0, slot);
    std::vector<int16_t> out = Pull(2000);
    EXPECT_FALSE(IsSoundPlaying(slot));
    // Hundredths of a decibel become an amplitude factor by 10^(volume / 2000), about 0.501 for
    // -600. The comparison allows a difference of 1 because the output is whole numbers.
    double gain = std::pow(10.0, -600 / 2000.0);
    for (int i = 0; i < 2000; i++) {
        ASSERT_NEAR(out[2 * i], ramp[i] * gain, 1.0) << i;
        ASSERT_EQ(out[2 * i + 1], 0) << i;
    }
}

TEST_F(SoundTable, FrequencyScalesThePlayingTime)
{
    int32_t slot = Load(Wav16("tone.wav", SquareWave(4410, 2, 5000), 2), 4);
    // The expected length is 4410 * 44100 / Frequency, rounded up: 176400 gives 1102.5 and so 1103
    // frames. Frequency 0 returns to the file's own rate, which the row after 88200 shows by
    // giving 4410 again.
    struct Case {
        DWORD Frequency;
        size_t Frames;  // output frames at 44100 Hz
    } cases[] = {
        {88200, 2205}, {0, 4410}, {22050, 8820}, {44100, 4410}, {176400, 1103}, {DSBFREQUENCY_MAX, 973},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frequency " + std::to_string(c.Frequency));
        SetSoundFrequency(slot, c.Frequency);
        StartSound(0, 0, 0, slot);
        // Stopping one frame early proves that the sound is not too short, and the long pull after
        // it proves that it is not too long.
        std::vector<int16_t> out = Pull((int)c.Frames - 1);
        EXPECT_TRUE(IsSoundPlaying(slot));
        std::vector<int16_t> rest = Pull(10000);
        EXPECT_FALSE(IsSoundPlaying(slot));
        out.insert(out.end(), rest.begin(), rest.end());
        EXPECT_EQ(SoundingFrames(out), c.Frames);
    }
    // Values outside DirectSound's range are refused and change nothing.
    EXPECT_EQ(SoundBuffer[slot]->SetFrequency(DSBFREQUENCY_MIN - 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(SoundBuffer[slot]->SetFrequency(DSBFREQUENCY_MAX + 1), DSERR_INVALIDPARAM);
    // The last accepted frequency, the maximum from the loop, is still in force, so the length is
    // 973 frames again.
    StartSound(0, 0, 0, slot);
    EXPECT_EQ(SoundingFrames(Pull(10000)), 973u);
}

TEST_F(SoundTable, ResampledSineStaysClean)
{
    // 1 kHz recorded at 22050 Hz comes out as 1 kHz at 44100 Hz.
    int32_t slot = Load(Wav16("sine.wav", SineWave(2205, 1, 20000, 1000, 22050), 1, 22050), 5);
    StartSound(0, 0, 0, slot);
    std::vector<int16_t> out = Pull(4410);
    // The last of the 4410 output frames is left out: it falls at source position 2204.5, past the
    // last source frame, 2204.
    std::vector<int16_t> ideal = SineWave(4409, 1, 20000, 1000, 44100), error;
    std::vector<int16_t> left = Channel(out, 0, 0, 4409);
    for (size_t i = 0; i < ideal.size(); i++)
        error.push_back((int16_t)(left[i] - ideal[i]));
    // The error must be at least 30 dB below the signal, which is less than about 1/32 of its
    // amplitude.
    EXPECT_GT(Decibels(Rms(ideal), Rms(error)), 30.0);
}

TEST_F(SoundTable, SoundsAddUpAndClampAt16Bits)
{
    // The first sound lasts 200 frames and the others 100, so frame 150 of a pull shows the first
    // sound alone.
    int32_t a = Load(Wav16("a.wav", std::vector<int16_t>(200, 20000), 1), 6);
    int32_t b = Load(Wav16("b.wav", std::vector<int16_t>(100, 20000), 1), 7);
    int32_t c = Load(Wav16("c.wav", std::vector<int16_t>(100, -30000), 1), 8);
    StartSound(0, -600, 0, a);
    StartSound(0, -600, 0, b);
    std::vector<int16_t> out = Pull(200);
    // This repeats the mixer's fixed-point gain for -6 dB, 16423 / 32768: 328460000 >> 15 is
    // 10023, so two sounds together give 20046.
    int16_t half = (int16_t)((20000 * 16423) >> 15);
    EXPECT_EQ(out[0], 2 * half);
    EXPECT_EQ(out[2 * 150], half);
    StartSound(0, 0, 0, a);
    StartSound(0, 0, 0, b);
    out = Pull(200);
    // 20000 + 20000 is 40000, which is held at 32767 and does not wrap to a negative sample.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], 32767);
    EXPECT_EQ(out[2 * 150], 20000);
    // A separate slot is needed because starting the same slot twice would rewind it and not add a
    // second copy. The two earlier sounds have ended by now, so the sum is -60000, held at -32768.
    int32_t d = Load(Wav16("d.wav", std::vector<int16_t>(100, -30000), 1), 9);
    StartSound(0, 0, 0, c);
    StartSound(0, 0, 0, d);
    out = Pull(1);
    EXPECT_EQ(out[0], -32768);
}

TEST_F(SoundTable, EightBitAndMonoSourcesPlayAsSixteenBitStereo)
{
    // The data holds each possible byte value once, so the whole conversion range is checked.
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 256; i++)
        bytes.push_back((uint8_t)i);
    WavHeader h;
    h.Bits = 8;
    WriteWav(Dir.Path("u8.wav"), h, bytes);
    int32_t slot = Load(Dir.Path("u8.wav"), 10);
    StartSound(0, 0, 0, slot);
    std::vector<int16_t> out = Pull(256);
    for (int i = 0; i < 256; i++) {
        // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0
        // and 255 becomes 32512. The mono sample goes to both sides.
        ASSERT_EQ(out[2 * i], (i - 128) * 256) << i;
        ASSERT_EQ(out[2 * i + 1], (i - 128) * 256) << i;
    }

    // Read as stereo, the same 256 bytes are 128 frames, and each byte now maps to one output
    // sample.
    h.Channels = 2;
    WriteWav(Dir.Path("u8s.wav"), h, bytes);
    slot = Load(Dir.Path("u8s.wav"), 10);
    StartSound(0, 0, 0, slot);
    out = Pull(128);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(out[i], (i - 128) * 256) << i;
    EXPECT_FALSE(IsSoundPlaying(slot));
}
