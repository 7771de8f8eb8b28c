// The sound effects heard through kelmar-replay's mix, which the headless
// device renders 10 ms at a time after each frame: the sounds follow the game
// (its trace and pictures are the same with and without them), they start in
// the frames where the trace shows their events, they are panned by where the
// event happens, and a known demo always mixes to the same bytes.
#include "replay_fixture.h"
#include "replay_run.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <set>

namespace {

// Stereo frames of the mix after each game frame.
const size_t BlockFrames = 441;
// Object kinds as the trace gives them.
const int64_t SmallExplosionKind = 12, LargeExplosionKind = 13;

std::string SourcePath(const std::string& path)
{
    return std::string(KELMAR_DATA_DIR) + "/../" + path;
}

// The mix as 16-bit samples, left and right interleaved.
std::vector<int16_t> ReadMix(const std::string& path)
{
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = (int16_t)(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

// Whether block frame (1 = the first frame's) holds only zeros.
bool SilentBlock(const std::vector<int16_t>& mix, size_t frame)
{
    for (size_t i = (frame - 1) * 2 * BlockFrames; i < frame * 2 * BlockFrames; i++)
        if (mix[i] != 0)
            return false;
    return true;
}

// Energy of the left and right channels over blocks first..last.
void ChannelEnergy(const std::vector<int16_t>& mix, size_t first, size_t last, double* left, double* right)
{
    *left = *right = 0;
    for (size_t i = (first - 1) * 2 * BlockFrames; i < last * 2 * BlockFrames; i += 2) {
        *left += (double)mix[i] * mix[i];
        *right += (double)mix[i + 1] * mix[i + 1];
    }
}

size_t CountKind(const TraceFrame& frame, int64_t kind, bool aliveOnly)
{
    size_t n = 0;
    for (const std::vector<int64_t>& e : frame.Effects)
        if (e[0] == kind && (!aliveOnly || e[3] > 0))
            n++;
    return n;
}

// The frames in which something sounds, read from the trace alone: a shot leaves the ship (the
// cooldown reloads), an enemy fires (its countdown was below 0), a shot strikes (a spark appears),
// something is destroyed (15 large pieces appear), the boss enters, the outcome is first shown.
std::set<size_t> EventFrames(const std::vector<TraceFrame>& trace)
{
    std::set<size_t> events;
    bool won = false, lost = false;
    for (size_t f = 1; f < trace.size(); f++) {
        const TraceFrame& now = trace[f];
        const TraceFrame& before = trace[f - 1];
        bool event = before.HasShip && before.Cool < 0 && now.Cool == 4;
        for (const std::vector<int64_t>& enemy : before.Enemies)
            event = event || enemy[5] < 0;
        // Effects still alive go on; whatever is more is new this frame.
        event = event || CountKind(now, SmallExplosionKind, false) > CountKind(before, SmallExplosionKind, true);
        event = event || CountKind(now, LargeExplosionKind, false) > CountKind(before, LargeExplosionKind, true);
        event = event || (now.Tick == 5000 && before.HasShip);
        if (now.Tick > 6000 && now.Enemies.empty() && !won)
            event = won = true;
        if (!now.HasShip && !lost)
            event = lost = true;
        if (event)
            events.insert(f);
    }
    return events;
}

class SoundEffectsTest : public ReplayFolderTest {
protected:
    void SetUp() override
    {
        Folder = MakeReplayFolder(true);
        ASSERT_FALSE(Folder.empty());
    }
    // Replays the script for frames frames with the effects; its trace and mix.
    void Play(const std::string& script, int frames, std::vector<TraceFrame>* trace, std::vector<int16_t>* mix,
              const std::vector<std::string>& more = {})
    {
        std::vector<std::string> args = {"--frames", std::to_string(frames), "--input", script,   "--trace",
                                         "t.txt",    "--sound-effects",      "--mix",   "mix.raw"};
        args.insert(args.end(), more.begin(), more.end());
        ReplayRun run = RunReplay(Folder, args);
        ASSERT_EQ(run.Status, 0) << run.Err;
        std::string error;
        ASSERT_TRUE(ReadTrace(Path("t.txt"), trace, &error)) << error;
        *mix = ReadMix(Path("mix.raw"));
        ASSERT_EQ(mix->size(), (size_t)frames * 2 * BlockFrames);
    }
};

TEST_F(SoundEffectsTest, TraceAndPicturesAreTheSameWithAndWithout)
{
    const std::string script = SourcePath("tests/web/long_play.txt");
    ReplayRun with = RunReplay(Folder,
                               {"--frames", "6500", "--input", script, "--joystick", "--trace", "with.txt", "--shots",
                                "with", "--every", "1300", "--sound-effects", "--mix", "mix.raw"});
    ASSERT_EQ(with.Status, 0) << with.Err;
    ReplayRun without = RunReplay(Folder,
                                  {"--frames", "6500", "--input", script, "--joystick", "--trace", "without.txt",
                                   "--shots", "without", "--every", "1300"});
    ASSERT_EQ(without.Status, 0) << without.Err;
    EXPECT_TRUE(SameFileBytes(Path("with.txt"), Path("without.txt")));
    for (int frame = 1300; frame <= 6500; frame += 1300) {
        char name[32];
        snprintf(name, sizeof name, "/frame-%06d.bmp", frame);
        EXPECT_TRUE(SameFileBytes(Path("with") + name, Path("without") + name)) << name;
    }
    // The level was heard: the mix is not silence.
    std::vector<int16_t> mix = ReadMix(Path("mix.raw"));
    ASSERT_EQ(mix.size(), 6500 * 2 * BlockFrames);
    size_t loud = 0;
    for (size_t f = 1; f <= 6500; f++)
        loud += SilentBlock(mix, f) ? 0 : 1;
    EXPECT_GT(loud, 3000u);
}

// Wherever the mix comes out of silence, an event of that frame started it, and every event
// that comes in silence is heard in its own frame, not one early or late. Fire comes in short
// bursts while the ship sweeps to and fro, so that the level falls silent now and then.
TEST_F(SoundEffectsTest, SoundsStartInTheFramesOfTheirEvents)
{
    std::string script = "1 CTRL\n13\n";
    const char* sweep[] = {"LEFT", "RIGHT", "RIGHT", "LEFT"};
    for (int f = 40; f < 3000; f += 40) {
        const char* key = sweep[f / 150 % 4];
        script += std::to_string(f) + " CTRL " + key + "\n" + std::to_string(f + 7) + " " + key + "\n";
    }
    WriteTextFile(Path("bursts.txt"), script);
    std::vector<TraceFrame> trace;
    std::vector<int16_t> mix;
    ASSERT_NO_FATAL_FAILURE(Play("bursts.txt", 3000, &trace, &mix));
    ASSERT_EQ(trace.size(), 3001u);
    std::set<size_t> events = EventFrames(trace);
    size_t heardFromSilence = 0;
    for (size_t f = 2; f <= 3000; f++) {
        if (!SilentBlock(mix, f - 1))
            continue;
        bool event = events.count(f) > 0;
        EXPECT_EQ(event, !SilentBlock(mix, f)) << "frame " << f
                                               << (event ? ": its event is not heard"
                                                         : ": a sound "
                                                           "without an event");
        heardFromSilence += event ? 1 : 0;
    }
    // The check above means something only where the level falls silent now and then.
    EXPECT_GT(heardFromSilence, 20u);
    // The first shot leaves in the 12th frame of holding fire, and nothing sounds before it.
    for (size_t f = 1; f < 12; f++)
        EXPECT_TRUE(SilentBlock(mix, f)) << f;
    EXPECT_FALSE(SilentBlock(mix, 12));
}

// Shots fired at the left edge are louder on the left, at the right edge on the right.
TEST_F(SoundEffectsTest, PannedByWhereTheShotLeaves)
{
    struct Side {
        const char* Key;
        int64_t ShipX;  // where the ship stops
        bool LeftLouder;
    };
    for (const Side& side : {Side{"LEFT", -70, true}, Side{"RIGHT", 894, false}}) {
        // The ship reaches the edge in frame 97, firing every 6th frame; the first enemy fires
        // no sooner than frame 114.
        WriteTextFile(Path("edge.txt"), std::string("1 CTRL ") + side.Key + "\n");
        std::vector<TraceFrame> trace;
        std::vector<int16_t> mix;
        ASSERT_NO_FATAL_FAILURE(Play("edge.txt", 110, &trace, &mix));
        ASSERT_EQ(trace[97].Ship[0], side.ShipX);
        ASSERT_EQ(trace[96].Cool, 4) << "a shot leaves in frame 96";
        for (size_t f = 1; f <= 110; f++)
            ASSERT_TRUE(trace[f].EShots.empty()) << f;
        double left = 0, right = 0;
        ChannelEnergy(mix, 96, 105, &left, &right);
        ASSERT_GT(left + right, 0);
        if (side.LeftLouder) {
            EXPECT_GT(left, 8 * right) << side.Key;
        } else {
            EXPECT_GT(right, 8 * left) << side.Key;
        }
        // From the middle of the screen both sides are alike within a few dB.
        ChannelEnergy(mix, 12, 17, &left, &right);
        EXPECT_LT(left, 3 * right) << side.Key;
        EXPECT_LT(right, 3 * left) << side.Key;
    }
}

// The first 10 seconds of a recorded demo: shots, hits and explosions. A change to the mixer,
// to the effects or to where the game starts them changes this sum; take it anew with
//   kelmar-replay --frames 1000 --input tests/replay/corpus/demo-x86-64.txt --sound-effects --mix m.raw
//   sha256sum m.raw
TEST_F(SoundEffectsTest, KnownDemoMixesToItsChecksum)
{
    std::vector<TraceFrame> trace;
    std::vector<int16_t> mix;
    ASSERT_NO_FATAL_FAILURE(Play(SourcePath("tests/replay/corpus/demo-x86-64.txt"), 1000, &trace, &mix));
    int status = 0;
    std::string sum = CommandOutput("sha256sum '" + Path("mix.raw") + "'", &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(sum.substr(0, 64), "1cbabc46dffeb5c607ada75951ed544d2fb445299b06666bce61af88985a745e");
}

// A missing effect stops the start as any failed setup step does, before the display is set up.
TEST_F(SoundEffectsTest, MissingSoundFileIsFatal)
{
    std::string folder = MakeTempFolder("sound-missing");
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(mkdir((folder + "/data").c_str(), 0777), 0);
    // The sheets, but no sounds.
    if (DIR* dir = opendir(KELMAR_DATA_DIR)) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            std::string from = std::string(KELMAR_DATA_DIR) + "/" + name;
            if (name.size() > 4 && name.substr(name.size() - 4) == ".bmp") {
                EXPECT_EQ(symlink(from.c_str(), (folder + "/data/" + name).c_str()), 0) << name;
            }
        }
        closedir(dir);
    }
    ReplayRun run = RunReplay(folder, {"--frames", "10", "--sound-effects", "--trace", "t.txt"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("pWave-Open sounds"), std::string::npos) << run.Err;
    // Without the option the same folder plays.
    ReplayRun plain = RunReplay(folder, {"--frames", "10"});
    EXPECT_EQ(plain.Status, 0) << plain.Err;
    if (!HasFailure())
        RemoveFolder(folder);
}

}  // namespace
