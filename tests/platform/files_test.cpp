// Files and read-only file mapping: '\' paths, creation modes, errors, and
// the empty file that cannot be mapped.
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"
#include "fault.h"
#include "taps.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives the Win32 file calls against real files and checks three things: the call's result,
// GetLastError, and what the host's own file calls see. Test data is laid down or read back with
// mkdir, mkfifo and streams, so a path mistake in the layer can't hide itself by being made twice.
// The last error is shared by successive calls, so it is read before another file call is made.
// Armed faults are shared too, and the failure tap adds to a namespace-level list, which its test
// clears first.
class Files : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs with an empty Folder
    // and paths that start at the root.
    void SetUp() override
    {
        Folder = MakeTempFolder();
        ASSERT_FALSE(Folder.empty());
    }
    // Runs even after a failed assertion, so a fault still armed can't fail a call in the next
    // test.
    void TearDown() override { FaultClearAll(); }

    // The folder's path with Windows separators.
    std::string WindowsPath(const std::string& name) const
    {
        // Gives a mixed path on purpose: the folder keeps its own separators and what follows has
        // '\'.
        std::string path = Folder + "\\" + name;
        return path;
    }

    // Returns INVALID_HANDLE_VALUE on failure, and the caller closes the handle otherwise. The
    // temporary path string lives until CreateFileA returns.
    HANDLE Create(const std::string& name, DWORD creation, DWORD access = GENERIC_READ | GENERIC_WRITE)
    {
        return CreateFileA(WindowsPath(name).c_str(), access, 0, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    std::string Folder;
};

TEST_F(Files, WriteSeekReadWithBackslashPaths)
{
    ASSERT_EQ(mkdir((Folder + "/data").c_str(), 0755), 0);
    HANDLE file = Create("data\\notes.bin", CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Null is how CreateFileMappingA fails, not CreateFileA, so neither value may come back as an
    // open file.
    ASSERT_NE(file, nullptr);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, &written, nullptr));
    EXPECT_EQ(written, 10u);
    EXPECT_EQ(GetFileSize(file, nullptr), 10u);
    EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
    // Zeroed, so the three bytes read are followed by a terminator and can be compared as a
    // string.
    char buffer[16] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, buffer, 3, &read, nullptr));
    EXPECT_EQ(read, 3u);
    EXPECT_STREQ(buffer, "456");
    // The read left the position at 7. Two before the end of 10 is 8, one back is 7, and 20 back
    // would be -13, which is refused.
    EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_END), 8u);
    EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_CURRENT), 7u);
    EXPECT_EQ(SetFilePointer(file, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    // Seeking past the end is allowed; the read that follows succeeds with a count of zero.
    SetFilePointer(file, 100, nullptr, FILE_BEGIN);
    ASSERT_TRUE(ReadFile(file, buffer, 5, &read, nullptr)) << "reading at the end succeeds";
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(CloseHandle(file)) << "closed already";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    std::ifstream in(Folder + "/data/notes.bin");
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "0123456789") << "the file is data/notes.bin below the folder";
}

TEST_F(Files, CreationModesAndErrors)
{
    EXPECT_EQ(Create("missing", OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Create("no\\such\\folder", CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);

    HANDLE file = Create("a", CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Leaves 12 bytes in the file, so the size of 0 found after CREATE_ALWAYS shows a real
    // truncation.
    WriteFile(file, "long content", 12, nullptr, nullptr);
    CloseHandle(file);
    EXPECT_EQ(Create("a", CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);

    file = Create("a", CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The call succeeded and still sets this code, so it must be read before GetFileSize.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileSize(file, nullptr), 0u) << "CREATE_ALWAYS truncates";
    CloseHandle(file);

    file = Create("a", OPEN_EXISTING, GENERIC_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Starts at a value no write here gives, so the 0 below proves that the failing call stored
    // it.
    DWORD written = 99;
    EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr)) << "opened for reading only";
    EXPECT_EQ(written, 0u);
    CloseHandle(file);

    EXPECT_EQ(CreateFileA(Folder.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE)
        << "a folder is no file";
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // The fault hits the next call and is then spent: the first open fails, and the same open
    // right after it works.
    FaultArm("files.CreateFileA", 1);
    EXPECT_EQ(Create("a", OPEN_EXISTING), INVALID_HANDLE_VALUE);
    file = Create("a", OPEN_EXISTING);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);

    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetFileSize((HANDLE)&file, nullptr), INVALID_FILE_SIZE) << "not a handle of ours";
}

// A FIFO with no writer, or a device, where a file is expected reads as a missing
// file at once: opening it must not wait (the alarm ends the test if it does).
TEST_F(Files, NonRegularFilesReadAsMissingWithoutWaiting)
{
    std::string fifo = Folder + "/ship.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    // Opening a FIFO for reading normally blocks until a writer comes. SIGALRM would then end the
    // process instead of leaving it hanging.
    alarm(20);
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        // Clears the code left by the previous path, which would otherwise satisfy the check
        // below.
        SetLastError(0);
        EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
                  INVALID_HANDLE_VALUE)
            << path;
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << path;
    }
    // The alarm belongs to the process, so left running it would kill a later test.
    alarm(0);
    // Writing to a device stays possible.
    HANDLE sink = CreateFileA("/dev/null", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(sink, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(sink, "x", 1, &written, nullptr));
    CloseHandle(sink);
}

TEST_F(Files, MappingGivesTheFileBytesAndRefusesAnEmptyFile)
{
    // Long enough to reach past three 64 KiB blocks (196608 bytes), with marks at both ends to
    // show that the whole file is mapped.
    std::string content(200000, 'k');
    content[0] = 'R';
    content[199999] = 'Z';
    // The temporary stream is destroyed at the end of the statement, so the bytes are on file
    // before it is opened below.
    std::ofstream(Folder + "/full.bin", std::ios::binary) << content;
    std::ofstream(Folder + "/empty.bin", std::ios::binary).flush();

    HANDLE file = Create("full.bin", OPEN_EXISTING, GENERIC_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    CloseHandle(file);  // the mapping keeps the file open
    // A length of 0 maps from the offset to the end of the mapping.
    const char* view = (const char*)MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    CloseHandle(mapping);  // and the view keeps the mapping
    EXPECT_EQ(view[0], 'R');
    EXPECT_EQ(view[199999], 'Z');
    EXPECT_EQ(memcmp(view, content.data(), content.size()), 0);
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(view));

    file = Create("full.bin", OPEN_EXISTING, GENERIC_READ);
    mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    // Offset 65536 is exactly one 64 KiB step, so this view starts inside the run of 'k'.
    const char* tail = (const char*)MapViewOfFile(mapping, FILE_MAP_READ, 0, 65536, 100);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail[0], 'k');
    UnmapViewOfFile(tail);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 100, 10), nullptr) << "offsets are multiples of 64 KiB";
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 300000), nullptr) << "beyond the mapping";
    // The same arguments worked above, so the null comes from the fault.
    FaultArm("files.MapViewOfFile", 1);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0), nullptr);
    CloseHandle(mapping);
    FaultArm("files.CreateFileMappingA", 1);
    EXPECT_EQ(CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    // The fault is spent by now; this fails because 300000 bytes exceed the file's 200000.
    EXPECT_EQ(CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 300000, nullptr), nullptr)
        << "a read-only mapping cannot grow the file";
    CloseHandle(file);

    file = Create("empty.bin", OPEN_EXISTING, GENERIC_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    CloseHandle(file);
}

// The tap is a plain function with no context argument, so what it hears has to be kept outside
// the fixture.
std::vector<std::string> HeardFailures;

void HearFailure(const char* path, const char* reason)
{
    HeardFailures.push_back(std::string(path) + ": " + reason);
}

// A program that asked is told of each file it could not write, once a file: a full device (the
// real /dev/full), a folder that is not there, a replacement that fails; reading is never told.
TEST_F(Files, WriteFailuresAreToldToTheTapOnceAFile)
{
    HeardFailures.clear();
    SetFileWriteFailureTap(HearFailure);
    // Opening /dev/full succeeds; it is the writes that fail for lack of space.
    HANDLE full = CreateFileA("/dev/full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(full, INVALID_HANDLE_VALUE);
    char bytes[64] = {};
    DWORD written = 0;
    EXPECT_FALSE(WriteFile(full, bytes, sizeof bytes, &written, nullptr));
    // A second failure on the same handle adds no report, as the single /dev/full entry in the
    // expected list shows.
    EXPECT_FALSE(WriteFile(full, bytes, sizeof bytes, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    CloseHandle(full);
    EXPECT_EQ(Create("none\\picture.bmp", CREATE_ALWAYS, GENERIC_WRITE), INVALID_HANDLE_VALUE);
    // Fails for the same absent folder, but was opened for reading, so nothing is told.
    EXPECT_EQ(Create("none\\read.bmp", OPEN_EXISTING, GENERIC_READ), INVALID_HANDLE_VALUE);
    HANDLE file = Create("picture.tmp", CREATE_ALWAYS, GENERIC_WRITE);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteFile(file, bytes, sizeof bytes, &written, nullptr));
    CloseHandle(file);
    // The report names the target, not picture.tmp. That path was already told for the failed
    // create above and is told again, so the expected list holds it twice.
    EXPECT_FALSE(MoveFileExA(WindowsPath("picture.tmp").c_str(), WindowsPath("none\\picture.bmp").c_str(),
                             MOVEFILE_REPLACE_EXISTING));
    SetFileWriteFailureTap(nullptr);
    std::vector<std::string> expected = {"/dev/full: the disk is full",
                                         WindowsPath("none\\picture.bmp") + ": the folder is not there",
                                         WindowsPath("none\\picture.bmp") + ": the folder is not there"};
    EXPECT_EQ(HeardFailures, expected);
    // With no tap set, a failure is only the call's result.
    full = CreateFileA("/dev/full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_FALSE(WriteFile(full, bytes, sizeof bytes, &written, nullptr));
    CloseHandle(full);
    EXPECT_EQ(HeardFailures.size(), 3u);
}

}  // namespace
