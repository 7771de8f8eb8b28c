// What the fuzz targets share: the readers take file names, so each input is
// put in a file first. On Linux that file lives in memory (memfd_create), named
// through /proc/self/fd, so that no execution waits for a file system; elsewhere
// it is a scratch file of this process's own, removed at exit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#ifdef __linux__
#include <sys/mman.h>
#endif

// The name of a file that holds the input now; null when it cannot be written.
inline const char* FuzzInputFile(const uint8_t* data, size_t size)
{
#ifdef __linux__
    static const int memory = memfd_create("kelmar-fuzz", MFD_CLOEXEC);
    static const std::string memoryPath = "/proc/self/fd/" + std::to_string(memory);
    if (memory >= 0) {
        if (ftruncate(memory, 0) != 0)
            return nullptr;
        for (size_t done = 0; done < size;) {
            ssize_t n = pwrite(memory, data + done, size - done, (off_t)done);
            if (n <= 0)
                return nullptr;
            done += (size_t)n;
        }
        return memoryPath.c_str();
    }
#endif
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
