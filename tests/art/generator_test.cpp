// The committed pictures, the icon source and file, and the desktop icons are exactly what the generator writes:
// a change to the generator is a change to the files, reviewed together.
#include "art_sheets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs spritegen into a fresh temporary folder and returns that folder. A nonzero status is
// recorded as a failure but the folder is still returned, so the caller can go on to compare
// whatever was written; only a folder that could not be made gives an empty string.
std::string RunGenerator()
{
    std::string dir = MakeTempFolder("spritegen");
    if (dir.empty())
        return "";
    std::string command = std::string("'") + SPRITEGEN_PATH + "' '" + dir + "' 2>&1";
    int status = RunShell(command);
    if (status != 0)
        ADD_FAILURE() << "spritegen failed: " << command << " status " << status;
    return dir;
}

TEST(Generator, ReproducesTheCommittedFiles)
{
    std::string dir = RunGenerator();
    ASSERT_FALSE(dir.empty());
    std::vector<std::string> files = {"app/icon_resource.cpp", "app/icon.ico", "data/palette.bmp"};
    for (int i = 0; i < SheetCount; i++)
        files.push_back(std::string("data/") + Sheets[i].Name);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        files.push_back("dist/icons/kelmar-" + std::to_string(size) + ".png");
    bool same = true;
    for (const std::string& file : files) {
        std::vector<uint8_t> made = ReadFileBytes(dir + "/" + file);
        std::vector<uint8_t> committed = ReadFileBytes(std::string(KELMAR_SOURCE_DIR) + "/" + file);
        EXPECT_FALSE(made.empty()) << file << " was not written";
        if (made != committed) {
            same = false;
            ADD_FAILURE() << file << " differs from what spritegen writes; compare " << dir << "/" << file << " with "
                          << KELMAR_SOURCE_DIR << "/" << file << " (regenerate with: spritegen " << KELMAR_SOURCE_DIR
                          << ")";
        }
    }
    // Both versions stay behind for a look when they differ.
    if (same)
        RemoveFolder(dir);
}

// The exit status tells the two errors apart: 2 without a folder argument, 1 for a folder that
// cannot be written. Output is discarded since both runs are expected to fail.
TEST(Generator, RefusesBadArguments)
{
    std::string command = std::string("'") + SPRITEGEN_PATH + "' >/dev/null 2>&1";
    EXPECT_EQ(2, RunShell(command));
    EXPECT_EQ(1, RunShell(std::string("'") + SPRITEGEN_PATH + "' /nonexistent/dir/x >/dev/null 2>&1"))
        << "an unwritable folder is reported";
}

}  // namespace
