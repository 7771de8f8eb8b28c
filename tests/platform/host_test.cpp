// The host's answers about the machine's names, on real files, folders, links,
// a FIFO and a device.
#include "host/host.h"

#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Puts the host's file questions, its program folder and its pixel blocks to the test against the
// real file system and kernel. Each test on this fixture gets a fresh folder, which SetUp fills
// with names of several sorts and TearDown deletes. The working folder belongs to the whole
// process, so a test that moves it has to put it back. The pixel block test needs no folder and,
// on Linux, reads its mapping's flags through a helper.
struct HostNames : ::testing::Test {
    std::string Folder = MakeTempFolder("host");
    std::string Path(const char* name) const { return Folder + "/" + name; }
    void SetUp() override
    {
        ASSERT_FALSE(Folder.empty());
        WriteFileBytes(Path("file"), {'x', '\n'});
        // The same bytes as "file", so the identity test cannot pass by comparing contents.
        WriteFileBytes(Path("other"), {'x', '\n'});
        ASSERT_EQ(mkdir(Path("folder").c_str(), 0777), 0);
        // A plain open of a FIFO for reading waits for a writer, so an answer found that way would
        // hang here.
        ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0666), 0);
        ASSERT_EQ(symlink(Path("file").c_str(), Path("link").c_str()), 0);
        ASSERT_EQ(symlink(Path("folder").c_str(), Path("folder-link").c_str()), 0);
    }
    void TearDown() override { RemoveFolder(Folder); }
};

TEST_F(HostNames, OnlyRegularFilesAreRegular)
{
    struct Case {
        std::string Name;
        const char* Kind;  // null: a regular file or nothing there
    } cases[] = {
        {Path("file"), nullptr},      {Path("link"), nullptr},           {Path("missing"), nullptr},
        {Path("folder"), "a folder"}, {Path("folder-link"), "a folder"}, {Path("fifo"), "a FIFO"},
        {"/dev/null", "a device"},
    };
    for (const Case& c : cases) {
        const char* kind = HostNotRegularFile(c.Name.c_str());
        // Null becomes an empty string on both sides, so texts are compared and not pointers, and
        // no string is built from null.
        EXPECT_EQ(kind ? std::string(kind) : "", c.Kind ? std::string(c.Kind) : "") << c.Name;
    }
}

TEST_F(HostNames, IdentityFollowsLinksAndTellsRegularFiles)
{
    bool regular = false, otherRegular = false;
    uint64_t volume = 0, index = 0, otherVolume = 0, otherIndex = 0;
    ASSERT_TRUE(HostFileIdentity(Path("file").c_str(), &regular, &volume, &index));
    EXPECT_TRUE(regular);
    ASSERT_TRUE(HostFileIdentity(Path("link").c_str(), &otherRegular, &otherVolume, &otherIndex));
    EXPECT_TRUE(otherRegular);
    EXPECT_EQ(otherVolume, volume);
    EXPECT_EQ(otherIndex, index);
    ASSERT_TRUE(HostFileIdentity(Path("other").c_str(), &otherRegular, &otherVolume, &otherIndex));
    // Both files lie in one folder, so it is the index that has to differ.
    EXPECT_NE(otherIndex, index);
    ASSERT_TRUE(HostFileIdentity("/dev/null", &regular, &volume, &index));
    EXPECT_FALSE(regular);
    EXPECT_FALSE(HostFileIdentity(Path("missing").c_str(), &regular, &volume, &index));
}

TEST_F(HostNames, FolderFoundOnlyForAFolderInTheWorkingFolder)
{
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(Folder.c_str()), 0);
    // The answers are kept and checked only after the working folder is restored; an ASSERT
    // failing in between would leave later tests in a folder that TearDown deletes.
    bool none = HostFolderFound("data");
    WriteFileBytes(Path("data"), {'x'});
    bool file = HostFolderFound("data");
    // mkdir fails on a name that exists, so the file has to go first.
    unlink(Path("data").c_str());
    mkdir(Path("data").c_str(), 0777);
    bool folder = HostFolderFound("data");
    ASSERT_EQ(chdir(here), 0);
    EXPECT_FALSE(none);
    EXPECT_FALSE(file);
    EXPECT_TRUE(folder);
}

TEST(HostProgram, FolderHoldsTheProgram)
{
    struct stat info;
    EXPECT_EQ(stat((HostProgramFolder() + "/platform_tests").c_str(), &info), 0) << HostProgramFolder();
}

#ifdef __linux__
// The flags the kernel keeps for the mapping holding address ("hg": advised for huge pages).
std::string MappingFlags(const void* address)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long from, to;
        // Only a mapping's header line starts with two hexadecimal numbers joined by a dash;
        // "Anonymous:" yields just one, its A.
        if (sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) {
            inside = (uintptr_t)address >= from && (uintptr_t)address < to;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return "";
}
#endif

TEST(HostPixels, BlocksAreZeroedAlignedAndLargeOnesTakeHugePages)
{
    // The sizes lie on both sides of the 1 MiB limit used below. On Linux 2 MiB + 1 byte must
    // reserve at least 4 MiB, the next multiple of 2 MiB.
    const size_t sizes[] = {64, 1000, (1 << 20) - 64, 1 << 20, 2112 * 768, 2 << 20, (2 << 20) + 1, 5 << 20};
    for (size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        // A block freed dirty and taken again is zeroed all the same.
        for (int round = 0; round < 2; round++) {
            size_t reserved = 0;
            uint8_t* memory = HostAllocatePixels(bytes, &reserved);
            ASSERT_NE(memory, nullptr);
            EXPECT_GE(reserved, bytes);
            EXPECT_EQ((uintptr_t)memory % 64, 0u);
            EXPECT_EQ(std::count(memory, memory + reserved, 0), (long)reserved);
#ifdef __linux__
            if (bytes >= (1 << 20)) {
                EXPECT_EQ((uintptr_t)memory % (2 << 20), 0u);
                EXPECT_EQ(reserved % (2 << 20), 0u);
                std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
                if (thp) {
                    EXPECT_NE(MappingFlags(memory).find(" hg"), std::string::npos) << MappingFlags(memory);
                }
            }
#endif
            // Dirties the whole reserve, since the next round's count covers all of it and not
            // just the bytes asked for.
            memset(memory, 0xAB, reserved);
            HostFreePixels(memory, reserved);
        }
    }
}

}  // namespace
