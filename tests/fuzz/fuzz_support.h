// What the fuzz targets share: the readers take file names, so each input is
// written to a file of this process's own first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Writes the input to this process's scratch file (removed at exit) and gives its name;
// null when it cannot be written.
inline const char* FuzzInputFile(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        const char* dir = getenv("TMPDIR");
        std::string name = std::string(dir && *dir ? dir : "/tmp") + "/kelmar-fuzz-" + std::to_string(getpid());
        atexit([] { unlink(path.c_str()); });
        return name;
    }();
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return nullptr;
    bool written = fwrite(data, 1, size, f) == size;
    if (fclose(f) != 0 || !written)
        return nullptr;
    return path.c_str();
}
