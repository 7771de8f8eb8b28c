// The sound layer on the SDL device, through SDL's own audio drivers: the
// disk driver's file holds exactly what the mixer played, the dummy driver
// plays in real time, a driver asked for by name that cannot open makes
// InitDirectSound fail, and with none asked for the game plays on the silent
// output when nothing opens (a sound server's socket left behind by a server
// that is gone), as it does with --nosound.
#include "app/shell.h"
#include "fault.h"
#include "mixer.h"
#include "sdl/sdl_options.h"
#include "sound/sound.h"
#include "tests/sound/sound_test_support.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        FaultClearAll();
        ASSERT_NE(MakeTestWindow(), nullptr);
    }

    void TearDown() override
    {
        ReleaseSound();
        SdlSilentAudio(false);
        unsetenv("SDL_AUDIODRIVER");
    }

    // Waits until the slot has stopped playing; false after 10 s.
    static bool WaitUntilStopped(int32_t slot)
    {
        for (int i = 0; i < 10000 && IsSoundPlaying(slot); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !IsSoundPlaying(slot);
    }

    ScratchDir Dir;
};

// Runs of frames with a sample other than 0, as [first, end) frame ranges.
static std::vector<std::pair<size_t, size_t>> SoundingRuns(const std::vector<int16_t>& stereo)
{
    std::vector<std::pair<size_t, size_t>> runs;
    size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; i++) {
        bool sounding = stereo[2 * i] != 0 || stereo[2 * i + 1] != 0;
        if (!sounding)
            continue;
        if (runs.empty() || runs.back().second != i)
            runs.push_back({i, i + 1});
        else
            runs.back().second = i + 1;
    }
    return runs;
}

TEST_F(SdlAudio, DiskDriverFileHoldsWhatWasPlayed)
{
    std::string raw = Dir.Path("sdlaudio.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    ASSERT_TRUE(InitDirectSound(MainWindow));
    int rate = MixerRate();
    ASSERT_GT(rate, 0);

    WavHeader h;
    h.Channels = 2;
    WriteWav(Dir.Path("tone.wav"), h, SampleBytes(SquareWave(2205, 2, 10000)));  // 50 ms at 44100 Hz
    int32_t slot = 0;
    ASSERT_TRUE(LoadSound(slot, Dir.Path("tone.wav").c_str()));
    struct Play {
        LONG Pan, Volume;
    } plays[] = {{0, 0}, {0, -600}, {DSBPAN_LEFT, 0}};
    for (const Play& p : plays) {
        StartSound(p.Pan, p.Volume, 0, slot);
        ASSERT_TRUE(WaitUntilStopped(slot));
    }
    ReleaseSound();  // closes the output: the file is complete

    std::vector<int16_t> out = SamplesOf(ReadFileBytes(raw));
    auto runs = SoundingRuns(out);
    ASSERT_EQ(runs.size(), 3u);
    double expectedFrames = 2205.0 * rate / 44100.0;
    for (auto run : runs)
        EXPECT_NEAR((double)(run.second - run.first), expectedFrames, 1.0);
    double full = Rms(Channel(out, 0, runs[0].first, runs[0].second));
    EXPECT_NEAR(full, 10000, 10000 * 0.01);
    for (int channel : {0, 1})
        EXPECT_NEAR(Decibels(Rms(Channel(out, channel, runs[1].first, runs[1].second)), full), -6.0, 0.02);
    EXPECT_NEAR(Rms(Channel(out, 0, runs[2].first, runs[2].second)), full, 1.0);
    EXPECT_EQ(Rms(Channel(out, 1, runs[2].first, runs[2].second)), 0.0);
}

TEST_F(SdlAudio, DummyDriverPlaysInRealTime)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(InitDirectSound(MainWindow));
    ASSERT_GT(MixerRate(), 0);
    WavHeader h;
    WriteWav(Dir.Path("tone.wav"), h, SampleBytes(SquareWave(8820, 1, 10000)));  // 200 ms at 44100 Hz
    int32_t slot = 3;
    ASSERT_TRUE(LoadSound(slot, Dir.Path("tone.wav").c_str()));
    auto start = std::chrono::steady_clock::now();
    StartSound(0, 0, 0, slot);
    EXPECT_TRUE(IsSoundPlaying(slot));
    ASSERT_TRUE(WaitUntilStopped(slot));
    // Paced by the driver: at most a couple of 1024-frame stretches are mixed ahead.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST_F(SdlAudio, NoAudioOutputFailsInit)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(InitDirectSound(MainWindow));
    EXPECT_EQ(DirectSoundObject, nullptr);
    EXPECT_EQ(MixerRate(), 0);
    // Nothing is left open: a working driver opens afterwards.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(InitDirectSound(MainWindow));
}

// A sound server that is gone: its socket is still bound at $XDG_RUNTIME_DIR/pulse/native, and
// nothing listens on it. There is no other sound server, and ALSA has no device (an empty
// configuration), whatever this machine has.
static void LeaveStaleSoundServer(const ScratchDir& dir)
{
    std::string runtime = dir.Path("runtime");
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((runtime + "/pulse").c_str(), 0700), 0);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::string socketPath = runtime + "/pulse/native";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(fd, (sockaddr*)&address, sizeof address), 0);
    close(fd);
    struct stat info;
    ASSERT_EQ(stat(socketPath.c_str(), &info), 0);
    ASSERT_TRUE(S_ISSOCK(info.st_mode));
    FILE* empty = fopen(dir.Path("asound.conf").c_str(), "w");
    ASSERT_NE(empty, nullptr);
    fclose(empty);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("ALSA_CONFIG_PATH", dir.Path("asound.conf").c_str(), 1);
    unsetenv("PULSE_SERVER");
    unsetenv("SDL_AUDIODRIVER");
}

static int CountLines(const std::string& text, const std::string& line)
{
    int count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        count++;
    return count;
}

TEST_F(SdlAudio, WithAStaleSoundServerAndNoDriverAskedForThePlayIsSilent)
{
    LeaveStaleSoundServer(Dir);
    const std::string told = "no sound output could be opened: playing without sound\n";
    struct Case {
        const char* Name;
        const char* Driver;  // SDL_AUDIODRIVER, null: unset
        bool NoSound;        // --nosound
        bool Opens;
        bool Silent;  // on SDL's silent output
        int Told;     // lines saying so
    };
    const Case cases[] = {
        {"nothing asked for", nullptr, false, true, true, 1},
        {"nothing asked for, again: said once", nullptr, false, true, true, 0},
        {"the stale server asked for by name", "pulseaudio", false, false, false, 0},
        {"an unknown driver asked for", "no-such-driver", false, false, false, 0},
        {"--nosound, whatever is asked for", "pulseaudio", true, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Driver)
            setenv("SDL_AUDIODRIVER", c.Driver, 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        SdlSilentAudio(c.NoSound);
        testing::internal::CaptureStderr();
        bool opened = InitDirectSound(MainWindow);
        const char* driver = SDL_GetCurrentAudioDriver();
        std::string driverName = driver ? driver : "";
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(opened, c.Opens);
        EXPECT_EQ(MixerRate() > 0, c.Opens);
        if (c.Opens) {
            EXPECT_EQ(driverName == "dummy", c.Silent) << driverName;
        }
        EXPECT_EQ(CountLines(err, told), c.Told) << err;
        ReleaseSound();
    }
}
