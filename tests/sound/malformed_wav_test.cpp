// Malformed WAV files: the reader never reads outside the file, and the sound
// buffer refuses formats it cannot play (a fatal "CreateSoundBuffer" when
// loaded into the table).
#include "sound_table_fixture.h"

#include <unistd.h>

// Feeds damaged WAV images first to WaveFile alone and then to LoadSound, to show how far each
// gets. Cases() builds the images in memory, and the parameterized test writes one to the scratch
// folder, reads it directly, and then loads it into slot 11. A row with a FatalStep must end in
// exactly one message naming that step; a row without one must load and play as many whole frames
// as the file really holds. The last test repeats the reading check with a file that fills one
// memory page exactly.
struct MalformedCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    bool Opens;
    uint32_t Size;          // data size the reader reports
    const char* FatalStep;  // when loaded into the table; null: loads
};

// GoogleTest finds this overload by the argument type and prints the case name in place of a dump
// of the bytes.
static void PrintTo(const MalformedCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Goes through a real file so that the image is exactly what WriteWav produces. It makes its own
// temporary name because the rows are built before any fixture, and so any scratch folder, exists.
// The process id and the serial number keep names apart between parallel runs and between rows.
static std::vector<uint8_t> Header(WavHeader h, size_t dataBytes, uint8_t fill = 0x11)
{
    static int serial = 0;
    char name[64];
    snprintf(name, sizeof name, "/tmp/kelmar-malformed-%d-%d.wav", (int)getpid(), serial++);
    WriteWav(name, h, std::vector<uint8_t>(dataBytes, fill));
    std::vector<uint8_t> bytes = ReadFileBytes(name);
    unlink(name);
    return bytes;
}

// Lets a row state just the fields it spoils, with the rest left at the WavHeader defaults. The
// parameter is a plain function pointer, so the lambdas passed here cannot capture anything.
static WavHeader With(void (*change)(WavHeader&))
{
    WavHeader h;
    change(h);
    return h;
}

static std::vector<MalformedCase> Cases()
{
    // This holds 44 header bytes and 1000 data bytes. Keeping the first 43 gives a header that is
    // one byte short.
    std::vector<uint8_t> canonical = Header(WavHeader(), 1000);
    // Size follows the bytes present and not the header's claim: a claim of 100000 over 1000 bytes
    // reports 1000. The reader opens files whose format cannot be played, so those rows open and
    // then fail at the buffer step.
    return {
        {"Empty", {}, false, 0, "pWave-Open sounds"},
        {"OneByte", {'R'}, false, 0, "pWave-Open sounds"},
        {"HeaderCutShort", std::vector<uint8_t>(canonical.begin(), canonical.begin() + 43), false, 0,
         "pWave-Open sounds"},
        {"HeaderOnly", Header(WavHeader(), 0), true, 0, "CreateSoundBuffer"},
        {"TooShortForABuffer", Header(WavHeader(), 2), true, 2, "CreateSoundBuffer"},
        {"DataSizePastTheEnd", Header(With([](WavHeader& h) { h.DataSize = 100000; }), 1000), true, 1000, nullptr},
        {"DataSizeAllOnes", Header(With([](WavHeader& h) { h.DataSize = 0xFFFFFFFF; }), 1000), true, 1000, nullptr},
        {"HalfAFrameAtTheEnd", Header(WavHeader(), 1001), true, 1001, nullptr},
        {"ZeroChannels", Header(With([](WavHeader& h) { h.Channels = 0; }), 1000), true, 1000, "CreateSoundBuffer"},
        {"ThreeChannels", Header(With([](WavHeader& h) { h.Channels = 3; }), 1200), true, 1200, "CreateSoundBuffer"},
        {"ZeroRate", Header(With([](WavHeader& h) { h.Rate = 0; }), 1000), true, 1000, "CreateSoundBuffer"},
        {"RateBelowDirectSoundsRange", Header(With([](WavHeader& h) { h.Rate = 99; }), 1000), true, 1000,
         "CreateSoundBuffer"},
        {"OddBlockAlign", Header(With([](WavHeader& h) { h.BlockAlign = 3; }), 1000), true, 1000, "CreateSoundBuffer"},
        {"ZeroBlockAlign", Header(With([](WavHeader& h) { h.BlockAlign = 0; }), 1000), true, 1000, "CreateSoundBuffer"},
        {"TwentyFourBits", Header(With([](WavHeader& h) { h.Bits = 24; }), 999), true, 999, "CreateSoundBuffer"},
        {"ZeroBits",
         Header(With([](WavHeader& h) {
                    // Both fields go to zero together so that they still agree with each other, as
                    // zero bits make a frame of zero bytes.
                    h.Bits = 0;
                    h.BlockAlign = 0;
                }),
                1000),
         true, 1000, "CreateSoundBuffer"},
        {"FloatSamples",
         Header(With([](WavHeader& h) {
                    // Tag 3 is the standard WAVE tag for floating-point samples, which are 32 bits
                    // wide here.
                    h.FormatTag = 3;
                    h.Bits = 32;
                }),
                1000),
         true, 1000, "CreateSoundBuffer"},
        {"Extensible", Header(With([](WavHeader& h) { h.FormatTag = 0xFFFE; }), 1000), true, 1000, "CreateSoundBuffer"},
        {"Compressed", Header(With([](WavHeader& h) { h.FormatTag = 0x55; }), 1000), true, 1000, "CreateSoundBuffer"},
    };
}

// Deriving from SoundTable gives each row a newly opened device, an empty table and its own
// scratch folder.
class MalformedWav : public SoundTable, public ::testing::WithParamInterface<MalformedCase> { };

TEST_P(MalformedWav, ReadsOnlyWhatTheFileHolds)
{
    const MalformedCase& c = GetParam();
    std::string path = Dir.Path("bad.wav");
    WriteFileBytes(path, c.Bytes);

    WaveFile w;
    ASSERT_EQ(w.Open(path.c_str()), c.Opens);
    EXPECT_EQ(w.GetSize(), c.Size);
    if (c.Opens) {
        // The buffer is larger than the data in any row, so Read is asked for more than the file
        // has. The 0xEE fill differs from both the 0x11 samples and silence, which makes untouched
        // bytes visible.
        std::vector<uint8_t> buffer(200000, 0xEE);
        EXPECT_EQ(w.Read(buffer.data(), (DWORD)buffer.size()), c.Size);
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + c.Size, c.Bytes.begin() + 44));
        // Nothing to read leaves the buffer as it was; otherwise silence follows the samples.
        uint8_t silence = c.Size == 0 ? 0xEE : w.GetFormat()->wBitsPerSample == 8 ? 128 : 0;
        // The count must cover the whole tail: with 1000 data bytes, all 199000 bytes after them
        // have to be silence.
        EXPECT_EQ((size_t)std::count(buffer.begin() + c.Size, buffer.end(), silence), buffer.size() - c.Size);
    }
    w.Close();

    int32_t slot = 11;
    EXPECT_EQ(LoadSound(slot, path.c_str()), c.FatalStep == nullptr);
    if (c.FatalStep) {
        // Asserted and not just expected, because the next line takes the last message and there
        // must be one.
        ASSERT_EQ(NewBoxes(), 1u);
        EXPECT_EQ(HeadlessMessageBoxes().back().Text, FatalText(c.FatalStep));
        EXPECT_EQ(SoundBuffer[11], nullptr);
        return;
    }
    EXPECT_EQ(NewBoxes(), 0u);
    // Played once, not looped. The playable rows hold 500 whole frames, so pulling 1000 is enough
    // to finish them. With 1001 bytes, 1001 / 2 is still 500, so the odd last byte makes no sound.
    StartSound(0, 0, 0, slot);
    std::vector<int16_t> out = Pull(1000);
    EXPECT_FALSE(IsSoundPlaying(slot));
    EXPECT_EQ(SoundingFrames(out), c.Size / 2);  // whole 16-bit mono frames
}

INSTANTIATE_TEST_SUITE_P(Headers, MalformedWav, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SoundTable, PageSizedFileClaimingAMegabyteIsReadToItsEndOnly)
{
    // The view ends exactly at a page boundary: a read past the file's end would fault.
    long page = sysconf(_SC_PAGESIZE);
    WavHeader h;
    // The header claims 1048576 data bytes although the file is a single page. With 4096-byte
    // pages it has 44 header bytes and 4052 data bytes.
    h.DataSize = 1 << 20;
    WriteWav(Dir.Path("page.wav"), h, std::vector<uint8_t>((size_t)page - 44, 0x33));
    WaveFile w;
    ASSERT_TRUE(w.Open(Dir.Path("page.wav").c_str()));
    EXPECT_EQ(w.GetSize(), (DWORD)page - 44);
    std::vector<uint8_t> buffer(1 << 20);
    EXPECT_EQ(w.Read(buffer.data(), (DWORD)buffer.size()), (DWORD)page - 44);
    // With 4096-byte pages, index 4051 holds the last sample byte and index 4052 is the first byte
    // past the data.
    EXPECT_EQ(buffer[(size_t)page - 45], 0x33);
    EXPECT_EQ(buffer[(size_t)page - 44], 0);
}
