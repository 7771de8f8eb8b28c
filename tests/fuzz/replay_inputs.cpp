// Runs a fuzz target's entry once on every file named, or on every file in a
// folder named: how ctest replays the kept corpus and the inputs that once failed
// where there is no libFuzzer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

// main first gathers every path from its arguments into one list, then reads each file whole with
// ReadAll and hands the bytes to the linked target. A missing path or an unreadable file ends the
// run with 1. The target's return value is ignored, so it reports a failure by ending the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The flag tells an empty file, a valid input of size 0, from one that cannot be opened or fails
// midway.
static std::vector<uint8_t> ReadAll(const std::string& path, bool* ok)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    *ok = f != nullptr;
    if (!f)
        return bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    *ok = !ferror(f);
    fclose(f);
    return bytes;
}

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        struct stat info;
        if (stat(argv[i], &info) != 0) {
            fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return 1;
        }
        if (!S_ISDIR(info.st_mode)) {
            files.push_back(argv[i]);
            continue;
        }
        std::vector<std::string> inside;
        if (DIR* dir = opendir(argv[i])) {
            while (dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.')
                    inside.push_back(std::string(argv[i]) + "/" + entry->d_name);
            closedir(dir);
        }
        // readdir promises no order; sorting makes runs repeatable.
        std::sort(inside.begin(), inside.end());
        files.insert(files.end(), inside.begin(), inside.end());
    }
    for (const std::string& file : files) {
        bool ok = false;
        std::vector<uint8_t> bytes = ReadAll(file, &ok);
        if (!ok) {
            fprintf(stderr, "%s: cannot be read\n", file.c_str());
            return 1;
        }
        printf("%s\n", file.c_str());
        // Flushed before the call, so that if the target aborts, the last name shown is its input.
        fflush(stdout);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    printf("%zu inputs ran\n", files.size());
    // An empty folder must not pass as a success.
    return files.empty() ? 1 : 0;
}
