// The committed sound effects: exactly what soundgen writes, in the canonical
// layout the game's reader takes, read alike by sox, and short and clean
// enough to be played many times a second.
#include "sound/wavefile.h"
#include "sound_test_support.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

// Checks the committed WAV files in three ways: soundgen must write the same names and bytes
// again, the headers and samples must keep set limits, and the game's WaveFile and sox must read
// the same values as the raw bytes. WavFiles gives the names both for the comparison and for the
// loop over the files. The helpers report no errors themselves: a command that cannot be started
// or a folder that cannot be opened gives an empty result.
std::string ShellOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        size_t n;
        // Only the n bytes just read are appended, since the buffer has no closing zero.
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::string SoundsDir()
{
    return std::string(KELMAR_SOURCE_DIR) + "/data/sounds";
}

std::set<std::string> WavFiles(const std::string& dir)
{
    // readdir returns names in no fixed order; the set lets two folders be compared directly.
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            std::string name = entry->d_name;
            // The length test comes first because size() - 4 would wrap for shorter names and make
            // substr throw.
            if (name.size() > 4 && name.substr(name.size() - 4) == ".wav")
                names.insert(name);
        }
        closedir(d);
    }
    return names;
}

// Lowest byte first: 44 AC 00 00 gives 68 + 172 * 256 = 44100. The top byte is made unsigned
// before its shift, as a value of 128 or more would not fit an int. The caller makes sure that
// four bytes are there.
uint32_t Read32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

uint16_t Read16(const std::vector<uint8_t>& b, size_t at)
{
    return (uint16_t)(b[at] | b[at + 1] << 8);
}

// The longest each effect may ring (seconds): a weapon's shot is over before the next but one.
double LongestFor(const std::string& name)
{
    // Only names that begin with "shot-" match, so enemy-shot.wav goes on to the next limit.
    if (name.compare(0, 5, "shot-") == 0)
        return 0.09;
    if (name == "hit.wav" || name == "enemy-shot.wav" || name == "ship-hit.wav")
        return 0.2;
    return 2.5;
}

TEST(SoundEffectFiles, GeneratorReproducesTheCommittedFiles)
{
    ScratchDir out;
    std::string command = std::string("'") + SOUNDGEN_PATH + "' '" + out.Path("") + "' 2>&1";
    ASSERT_EQ(RunShell(command), 0) << command;
    std::set<std::string> committed = WavFiles(SoundsDir());
    EXPECT_EQ(WavFiles(out.Path("data/sounds")), committed);
    // Two empty sets would be equal, so a least number of files is asked for.
    EXPECT_GE(committed.size(), 11u);
    for (const std::string& name : committed)
        EXPECT_TRUE(ReadFileBytes(out.Path("data/sounds/" + name)) == ReadFileBytes(SoundsDir() + "/" + name))
            << name << " differs from what soundgen writes (regenerate with: soundgen " << KELMAR_SOURCE_DIR << ")";
}

TEST(SoundEffectFiles, RefusesBadArguments)
{
    EXPECT_EQ(RunShell(std::string("'") + SOUNDGEN_PATH + "' >/dev/null 2>&1"), 2);
    // No folder can be made under /proc, not even by root, so this fails while writing and gives
    // 1, where a missing argument gives 2.
    EXPECT_EQ(RunShell(std::string("'") + SOUNDGEN_PATH + "' /proc/no-such-place >/dev/null 2>&1"), 1);
}

TEST(SoundEffectFiles, CanonicalShortAndClean)
{
    for (const std::string& name : WavFiles(SoundsDir())) {
        SCOPED_TRACE(name);
        std::string path = SoundsDir() + "/" + name;
        std::vector<uint8_t> b = ReadFileBytes(path);
        // The checks below read at fixed places in the 44 header bytes and need at least some
        // sound after them.
        ASSERT_GT(b.size(), 44u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        // The RIFF size leaves out its own 8 bytes, the tag and the size field.
        EXPECT_EQ(Read32(b, 4), b.size() - 8);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(Read32(b, 16), 16u);
        EXPECT_EQ(Read16(b, 20), 1) << "PCM";
        EXPECT_EQ(Read16(b, 22), 1) << "mono";
        uint32_t rate = Read32(b, 24);
        EXPECT_TRUE(rate == 22050 || rate == 44100) << rate;
        EXPECT_EQ(Read32(b, 28), rate * 2);
        EXPECT_EQ(Read16(b, 32), 2);
        EXPECT_EQ(Read16(b, 34), 16);
        EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
        // The sound starts at byte 44 and runs to the end of the file, so no further chunk may
        // follow it.
        EXPECT_EQ(Read32(b, 40), b.size() - 44);

        // The game's reader hands out the same.
        WaveFile wave;
        ASSERT_TRUE(wave.Open(path.c_str()));
        EXPECT_EQ(wave.GetSize(), b.size() - 44);
        EXPECT_EQ(wave.GetFormat()->nSamplesPerSec, rate);

        // sox, which none of us wrote, reads the file alike.
        std::string info = ShellOutput("soxi -r '" + path + "'; soxi -c '" + path + "'; soxi -b '" + path
                                       + "'; soxi -s '" + path + "'");
        EXPECT_EQ(info, std::to_string(rate) + "\n1\n16\n" + std::to_string((b.size() - 44) / 2) + "\n");

        std::vector<int16_t> s = SamplesOf(std::vector<uint8_t>(b.begin() + 44, b.end()));
        // At 22050 samples a second, the 0.09 seconds of a shot allow 1984 samples.
        EXPECT_LE((double)s.size() / rate, LongestFor(name));
        // It starts and ends at rest (no click), and is neither faint nor clipped.
        EXPECT_LT(std::abs(s.front()), 200);
        EXPECT_LT(std::abs(s.back()), 200);
        int peak = 0;
        // Widening to int first keeps the size of -32768, which 16 bits cannot hold as a positive
        // number. A sample at either end of the range then fails the upper limit.
        for (int16_t v : s)
            peak = std::max(peak, std::abs((int)v));
        EXPECT_GT(peak, 16000);
        EXPECT_LT(peak, 32767);
    }
}

}  // namespace
