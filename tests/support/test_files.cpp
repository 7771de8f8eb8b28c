/*
 * Creates and removes folders, moves whole files in and out of memory and runs shell commands. A
 * folder made here stays until its caller removes it.
 */
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

std::string MakeTempFolder(const char* tag)
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kelmar-" + tag + "-XXXXXX";
    // mkdtemp replaces the six X in place, so pattern then holds the real name.
    if (!mkdtemp(&pattern[0]))
        return "";
    return pattern;
}

void RemoveFolder(const std::string& path)
{
    if (path.empty())
        return;
    // Given an error code, remove_all reports a failed removal there instead of throwing.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    EXPECT_TRUE(out.good()) << "cannot write " << path;
}

int RunShell(const std::string& command)
{
    int status = std::system(command.c_str());
    // A shell that exits with 3 gives 3; one ended by a signal gives -1.
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
