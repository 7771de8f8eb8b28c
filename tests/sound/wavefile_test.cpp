// The WAV reader: opening, reading with silence padding, rewinding, reopening
// and the failures of the file calls.
#include "sound/wavefile.h"

#include "fault.h"
#include "sound_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

// The step of 7 is odd, so the values 3, 10, 17 and so on repeat only after 256 bytes. Data read
// from a wrong offset therefore shows, unless it is off by a multiple of 256.
static std::vector<uint8_t> Ramp(size_t n)
{
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; i++)
        out[i] = (uint8_t)(i * 7 + 3);
    return out;
}

// Read on a closed object must return 0 without padding the buffer, hence the check that the first
// byte is still 1. Rewind must leave the object just as closed.
static void ExpectClosed(WaveFile& w)
{
    EXPECT_EQ(w.GetSize(), 0u);
    EXPECT_EQ(w.GetFormat(), nullptr);
    uint8_t buffer[4] = {1, 2, 3, 4};
    EXPECT_EQ(w.Read(buffer, 4), 0u);
    EXPECT_EQ(buffer[0], 1);
    w.Rewind();
    EXPECT_EQ(w.Read(buffer, 4), 0u);
}

// Silence is the middle of the sample range: 128 for unsigned 8-bit samples, 0 for signed 16-bit
// ones.
struct SilenceCase {
    uint16_t Bits;
    uint8_t Silence;
};

static void PrintTo(const SilenceCase& c, std::ostream* os)
{
    *os << c.Bits << "-bit";
}

class ThousandByteRead : public ::testing::TestWithParam<SilenceCase> { };

// Three reads of 600 meet 1000 data bytes: the first is full, the second gives 400 bytes and 200
// of silence, the third finds nothing.
TEST_P(ThousandByteRead, ReadsPadsStopsAndRewinds)
{
    ScratchDir dir;
    std::vector<uint8_t> data = Ramp(1000);
    WavHeader h;
    h.Bits = GetParam().Bits;
    WriteWav(dir.Path("a.wav"), h, data);

    WaveFile w;
    ASSERT_TRUE(w.Open(dir.Path("a.wav").c_str()));
    EXPECT_EQ(w.GetSize(), 1000u);
    ASSERT_NE(w.GetFormat(), nullptr);
    EXPECT_EQ(w.GetFormat()->wBitsPerSample, GetParam().Bits);
    EXPECT_EQ(w.GetFormat()->nSamplesPerSec, 44100u);

    std::vector<uint8_t> buffer(600, 0xAA);
    EXPECT_EQ(w.Read(buffer.data(), 0), 0u);  // n = 0 changes nothing
    EXPECT_EQ(buffer[0], 0xAA);
    EXPECT_EQ(w.Read(buffer.data(), 600), 600u);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), data.begin()));

    std::fill(buffer.begin(), buffer.end(), 0xAA);
    EXPECT_EQ(w.Read(buffer.data(), 600), 400u);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 400, data.begin() + 600));
    for (size_t i = 400; i < 600; i++)
        ASSERT_EQ(buffer[i], GetParam().Silence) << "byte " << i;

    // 0xAA is neither silence value, so a surviving marker proves that a read at the end of the
    // data does not pad.
    std::fill(buffer.begin(), buffer.end(), 0xAA);
    EXPECT_EQ(w.Read(buffer.data(), 600), 0u);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xAA), 600);

    w.Rewind();
    EXPECT_EQ(w.Read(buffer.data(), 600), 600u);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), data.begin()));
}

INSTANTIATE_TEST_SUITE_P(Silence, ThousandByteRead, ::testing::Values(SilenceCase{8, 128}, SilenceCase{16, 0}),
                         [](const auto& info) { return std::to_string(info.param.Bits) + "bit"; });

TEST(WaveFile, NewObjectIsClosed)
{
    WaveFile w;
    ExpectClosed(w);
}

TEST(WaveFile, OpenFailuresLeaveItClosed)
{
    ScratchDir dir;
    WriteFileBytes(dir.Path("empty.wav"), {});
    WriteWav(dir.Path("good.wav"), WavHeader(), Ramp(100));
    struct Case {
        const char* Name;
        std::string Path;
        const char* Fault;
    } cases[] = {
        {"missing file", dir.Path("missing.wav"), nullptr},
        {"empty file", dir.Path("empty.wav"), nullptr},
        {"a folder", dir.Path(""), nullptr},
        {"file cannot be opened", dir.Path("good.wav"), "files.CreateFileA"},
        {"mapping cannot be made", dir.Path("good.wav"), "files.CreateFileMappingA"},
        {"view cannot be mapped", dir.Path("good.wav"), "files.MapViewOfFile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WaveFile w;
        ASSERT_TRUE(w.Open(dir.Path("good.wav").c_str()));  // a failed open closes what was open
        // Armed only after the good open, so that the fault strikes the second one. These cases
        // name a readable file, which leaves the fault as the only reason to fail.
        if (c.Fault)
            FaultArm(c.Fault, 1);
        EXPECT_FALSE(w.Open(c.Path.c_str()));
        // Cleared so that a fault that was not used up cannot reach the next case.
        FaultClearAll();
        ExpectClosed(w);
    }
}

TEST(WaveFile, ReopenReadsTheSecondFile)
{
    ScratchDir dir;
    std::vector<uint8_t> first = Ramp(1000), second(500, 0x42);
    WriteWav(dir.Path("first.wav"), WavHeader(), first);
    WavHeader h8;
    h8.Bits = 8;
    WriteWav(dir.Path("second.wav"), h8, second);

    WaveFile w;
    ASSERT_TRUE(w.Open(dir.Path("first.wav").c_str()));
    uint8_t buffer[700];
    // Moves the position to 300: if that survived the reopening, the 500-byte file would give only
    // 200 bytes below.
    EXPECT_EQ(w.Read(buffer, 300), 300u);
    ASSERT_TRUE(w.Open(dir.Path("second.wav").c_str()));
    EXPECT_EQ(w.GetSize(), 500u);
    EXPECT_EQ(w.GetFormat()->wBitsPerSample, 8);
    EXPECT_EQ(w.Read(buffer, 700), 500u);  // from the start of the second file's data
    EXPECT_EQ(buffer[0], 0x42);
    EXPECT_EQ(buffer[499], 0x42);
    // Padding follows the second file's 8 bits; the first file's format would give 0.
    EXPECT_EQ(buffer[500], 128);

    w.Close();
    ExpectClosed(w);
    w.Close();
    ExpectClosed(w);
}

// A file cut while it is mapped reads up to its new end (the rest as silence) instead
// of crashing on the pages that are gone.
TEST(WaveFile, FileCutWhileMappedReadsWhatIsLeft)
{
    ScratchDir dir;
    std::vector<uint8_t> data = Ramp(300000);
    struct Cut {
        off_t To;      // new length of the file (bytes)
        DWORD AtMost;  // bytes Read may still give: up to the end of the page the cut lies in
    };
    // The mapping works in pages, so bytes past the cut but within its page can still be read. The
    // first bound, 100000 - 44 + 4096 = 104052 data bytes, allows a whole page for that.
    for (const Cut& cut : {Cut{100000, 100000 - 44 + 4096}, Cut{44, 4096 - 44}, Cut{0, 0}}) {
        for (uint16_t bits : {8, 16}) {
            WavHeader header;
            header.Bits = bits;
            WriteWav(dir.Path("cut.wav"), header, data);
            WaveFile w;
            ASSERT_TRUE(w.Open(dir.Path("cut.wav").c_str()));
            ASSERT_EQ(w.GetSize(), 300000u);
            // Larger than the 299000 bytes left after the first read, so its last byte can only be
            // padding.
            std::vector<uint8_t> buffer(400000, 0x5A);
            EXPECT_EQ(w.Read(buffer.data(), 1000), 1000u);
            ASSERT_EQ(truncate(dir.Path("cut.wav").c_str(), cut.To), 0);
            DWORD got = w.Read(buffer.data(), 400000);
            EXPECT_LE(got, cut.AtMost) << cut.To;
            // The first read ended at file offset 1044, so a cut at 100000 leaves 98956 bytes that
            // must still arrive.
            if (cut.To > 1044) {
                EXPECT_GE(got, (DWORD)(cut.To - 1044)) << cut.To;
            }
            // A cut to 0 takes the header too, and silence is then expected as 0 even for the
            // 8-bit file.
            EXPECT_EQ(buffer[399999], cut.To >= 44 && bits == 8 ? 128 : 0) << cut.To << " " << bits;
            EXPECT_EQ(w.Read(buffer.data(), 10), 0u) << "at the end";
        }
    }
}
