// The sound buffer table: opening and releasing the device, loading into
// slots and the next free slot, operations on empty slots and the fatal steps.
#include "sound_table_fixture.h"

#include <cstdlib>

// Follows the sound layer's shared state (DirectSoundObject, SoundBuffer, pWave and NextSoundSlot)
// through opening, loading, failing and release. The fixture tests begin with the device open,
// while the SoundInit tests call InitDirectSound themselves and so have to undo their own setup.
// Two kinds of failure are kept apart: a slot outside the table or a full table just reports
// failure, while a failed step inside a load shows one message and takes the whole sound layer and
// the window down. ReleaseSound is the common way out and may be called repeatedly.
TEST_F(SoundTable, InitOpensTheAudioOutputAndReleaseClosesIt)
{
    EXPECT_NE(DirectSoundObject, nullptr);
    EXPECT_TRUE(HeadlessAudioOpen());
    EXPECT_EQ(DirectSoundObject->CooperativeLevel, DSSCL_PRIORITY);
    ReleaseSound();
    EXPECT_EQ(DirectSoundObject, nullptr);
    EXPECT_FALSE(HeadlessAudioOpen());
    ReleaseSound();  // the second call does nothing
    EXPECT_EQ(DirectSoundObject, nullptr);
}

TEST(SoundInit, FailuresReportFalse)
{
    // ObjectKept depends on how far the opening got: when SetCooperativeLevel fails the device
    // object already exists, and it stays until ReleaseSound.
    struct Case {
        const char* Name;
        const char* Fault;
        bool AudioAvailable;
        bool ObjectKept;
    } cases[] = {
        {"no audio output", nullptr, false, false},
        {"DirectSoundCreate fails", "dsound.DirectSoundCreate", true, false},
        {"SetCooperativeLevel fails", "dsound.SetCooperativeLevel", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        HeadlessSetAudioAvailable(c.AudioAvailable);
        if (c.Fault)
            FaultArm(c.Fault);
        EXPECT_FALSE(InitDirectSound(MakeTestWindow()));
        EXPECT_EQ(DirectSoundObject != nullptr, c.ObjectKept);  // kept until ReleaseSound
        ReleaseSound();
        EXPECT_EQ(DirectSoundObject, nullptr);
        EXPECT_FALSE(HeadlessAudioOpen());
        // Faults and audio are put back after each row, so the next row fails for its own reason
        // alone.
        FaultClearAll();
        HeadlessSetAudioAvailable(true);
    }
    // Audio is available and no fault is armed here, so the null window is the only cause of
    // failure.
    EXPECT_FALSE(InitDirectSound(nullptr));  // no window to cooperate with
    ReleaseSound();
}

// Runs the program with no audio output; exits 0 when it ended as it should.
static void RunWithoutAudio()
{
    // This runs in a child process, so its findings can only come back through the exit code. A
    // display width of 0 together with a closed display shows that the program gave up before it
    // set a display mode.
    HeadlessSetAudioAvailable(false);
    int result = WinMain(GetModuleHandleA(nullptr), nullptr, (LPSTR) "", SW_SHOWDEFAULT);
    const auto& boxes = HeadlessMessageBoxes();
    int width = 0, height = 0, bpp = 0;
    HeadlessDisplayMode(&width, &height, &bpp);
    bool ok = result == 0 && boxes.size() == 1 && boxes[0].Text == FatalText("InitDirectSound")
        && boxes[0].Caption == "Kelmar" && width == 0 && !HeadlessDisplayOpen() && DirectSoundObject == nullptr;
    std::exit(ok ? 0 : 1);
}

TEST(SoundInit, NoAudioOutputEndsTheProgramBeforeTheDisplay)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no state of earlier tests
    // WinMain has to run in a separate process because RunWithoutAudio ends with std::exit, which
    // would end the whole test run.
    EXPECT_EXIT(RunWithoutAudio(), ::testing::ExitedWithCode(0), "");
}

TEST_F(SoundTable, LoadNextSoundHandsOutSlotsUntil400)
{
    // Two stereo frames are enough, as the file is loaded once for each slot.
    std::string path = Wav16("tiny.wav", {1, 2, 3, 4}, 2);
    for (int32_t i = 0; i < SoundSlotCount; i++)
        ASSERT_EQ(LoadNextSound(path.c_str()), i);
    // Asking twice shows that a full table keeps answering -1 and that the counter stays at 400.
    // It is not treated as fatal, so no message appears.
    EXPECT_EQ(LoadNextSound(path.c_str()), -1);
    EXPECT_EQ(LoadNextSound(path.c_str()), -1);
    EXPECT_EQ(NextSoundSlot, SoundSlotCount);
    EXPECT_EQ(NewBoxes(), 0u);
    for (int32_t i = 0; i < SoundSlotCount; i++)
        ASSERT_NE(SoundBuffer[i], nullptr) << i;
    ReleaseSound();
    for (int32_t i = 0; i < SoundSlotCount; i++)
        ASSERT_EQ(SoundBuffer[i], nullptr) << i;
    EXPECT_EQ(pWave, nullptr);
    // Because release empties the slots without rewinding the counter, the fixture's SetUp sets it
    // to 0 itself.
    EXPECT_EQ(NextSoundSlot, SoundSlotCount);  // not reset
}

TEST_F(SoundTable, SlotOutsideTheTableChangesNothing)
{
    std::string path = Wav16("a.wav", SquareWave(100, 1, 1000), 1);
    Load(path, 7);
    // Kept for comparison: a refused slot must leave the reader of the last good load in place, so
    // the slot has to be checked before that reader is replaced.
    WaveFile* reader = pWave;
    // Valid slots are 0 to 399, so -1 and 400 are the nearest bad ones on either side.
    for (int32_t bad : {-1, 400, -100000, 100000}) {
        int32_t slot = bad;
        EXPECT_FALSE(LoadSound(slot, path.c_str()));
        EXPECT_EQ(slot, bad);
        EXPECT_EQ(pWave, reader);
        // The slot operations take it as an empty slot.
        StartSound(0, 0, DSBPLAY_LOOPING, bad);
        StartSoundOnce(0, 0, bad);
        SetSoundFrequency(bad, 22050);
        StopSound(bad);
        EXPECT_FALSE(IsSoundPlaying(bad));
    }
    EXPECT_EQ(NewBoxes(), 0u);
    EXPECT_FALSE(IsSoundPlaying(7));
}

TEST_F(SoundTable, EmptySlotOperationsDoNothing)
{
    // A neighbouring slot is filled so that the silence at the end also shows that the calls on
    // slot 4 did not start slot 3.
    Load(Wav16("a.wav", SquareWave(100, 1, 1000), 1), 3);
    StartSound(0, 0, DSBPLAY_LOOPING, 4);
    StartSoundOnce(0, 0, 4);
    SetSoundFrequency(4, 22050);
    StopSound(4);
    EXPECT_FALSE(IsSoundPlaying(4));
    EXPECT_EQ(SoundBuffer[4], nullptr);
    EXPECT_EQ(SoundSlotCount, 400);
    std::vector<int16_t> out = Pull(500);
    EXPECT_EQ(SoundingFrames(out), 0u);
}

TEST_F(SoundTable, ReloadingASlotReplacesItsSound)
{
    std::vector<int16_t> first = SquareWave(300, 1, 1000), second = SquareWave(200, 2, 3000);
    std::string a = Wav16("a.wav", first, 1), b = Wav16("b.wav", second, 2);
    Load(a, 5);
    // The old sound is left looping, so any part of it that survived the reload would be heard in
    // the pull below.
    StartSound(0, 0, DSBPLAY_LOOPING, 5);
    Pull(10);
    Load(b, 5);
    // Only the reader of the second load exists, open on its file.
    ASSERT_NE(pWave, nullptr);
    // 200 frames * 2 channels * 2 bytes = 800, which identifies the second file; the first would
    // give 600.
    EXPECT_EQ(pWave->GetSize(), 800u);
    EXPECT_EQ(pWave->GetFormat()->nChannels, 2);
    ASSERT_NE(SoundBuffer[5], nullptr);
    EXPECT_FALSE(IsSoundPlaying(5));  // the new buffer has not been started

    StartSound(0, 0, 0, 5);
    std::vector<int16_t> out = Pull(400);
    // Pull(400) returns 800 samples. The first 400 are the 200 stereo frames of the new sound, and
    // the rest must be silent.
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 400), second);
    EXPECT_EQ(SoundingFrames(out), 200u);
    EXPECT_EQ(NewBoxes(), 0u);
}

// One way for a load to fail, and the step name that the message must end with. A row uses either
// an armed fault or a missing file.
struct FatalCase {
    const char* Name;
    const char* Fault;  // armed for the load, or null
    bool MissingFile;
    const char* Step;
};

static void PrintTo(const FatalCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SoundFatal : public SoundTable, public ::testing::WithParamInterface<FatalCase> { };

TEST_P(SoundFatal, FailedStepIsReportedAndEverythingReleased)
{
    const FatalCase& c = GetParam();
    std::string path = Wav16("a.wav", SquareWave(100, 1, 1000), 1);
    // Two slots are filled, and the one being replaced is playing, so the release has to clear the
    // whole table and not just the failing slot.
    Load(path, 0);
    Load(path, 9);
    StartSound(0, 0, DSBPLAY_LOOPING, 9);
    // Armed only after the two good loads, which go through the same steps and would otherwise
    // trigger the fault.
    if (c.Fault)
        FaultArm(c.Fault, 1);
    int32_t slot = 9;
    EXPECT_FALSE(LoadSound(slot, c.MissingFile ? Dir.Path("missing.wav").c_str() : path.c_str()));
    ASSERT_EQ(NewBoxes(), 1u);
    EXPECT_EQ(HeadlessMessageBoxes().back().Text, FatalText(c.Step));
    EXPECT_EQ(HeadlessMessageBoxes().back().Caption, "Kelmar");
    // The program ends: the sound layer is released and the window destroyed.
    EXPECT_EQ(DirectSoundObject, nullptr);
    EXPECT_EQ(pWave, nullptr);
    EXPECT_EQ(SoundBuffer[0], nullptr);
    EXPECT_EQ(SoundBuffer[9], nullptr);
    EXPECT_FALSE(HeadlessAudioOpen());
    // The window is destroyed as well, so a later test needs a new one, which SetUp makes.
    EXPECT_FALSE(IsWindow(MainWindow));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SoundFatal,
    ::testing::Values(FatalCase{"ReaderNotAllocated", "sound.new.WaveFile", false, "pWave"},
                      FatalCase{"MissingFile", nullptr, true, "pWave-Open sounds"},
                      FatalCase{"FileNotMapped", "files.CreateFileMappingA", false, "pWave-Open sounds"},
                      FatalCase{"BufferNotCreated", "dsound.CreateSoundBuffer", false, "CreateSoundBuffer"},
                      FatalCase{"BufferNotLocked", "dsound.Lock", false, "SoundBuffer[n]->Lock"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SoundTable, LoadWithoutTheDeviceObjectIsTheBufferStepFailing)
{
    std::string path = Wav16("a.wav", SquareWave(100, 1, 1000), 1);
    // The file itself is good and is still opened, so the missing device is first noticed, and
    // reported, when the buffer is created.
    ReleaseSound();
    int32_t slot = 2;
    EXPECT_FALSE(LoadSound(slot, path.c_str()));
    ASSERT_EQ(NewBoxes(), 1u);
    EXPECT_EQ(HeadlessMessageBoxes().back().Text, FatalText("CreateSoundBuffer"));
    EXPECT_EQ(SoundBuffer[2], nullptr);
}
