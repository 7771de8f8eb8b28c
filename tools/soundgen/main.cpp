// soundgen OUTDIR: synthesises every sound effect the game plays and writes
// OUTDIR/data/sounds/*.wav; the output depends on nothing but this code.
#include "byte_output.h"
#include "sounds.h"
#include "wav_writer.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: soundgen OUTDIR\n");
        return 2;
    }
    std::string dir = std::string(argv[1]) + "/data/sounds";
    std::error_code ignored;  // a folder that cannot be made is reported below
    std::filesystem::create_directories(dir, ignored);
    struct stat made;
    if (stat(dir.c_str(), &made) != 0 || !S_ISDIR(made.st_mode)) {
        std::fprintf(stderr, "soundgen: cannot make the folder %s\n", dir.c_str());
        return 1;
    }
    bool ok = true;
    for (const Recipe& recipe : SoundRecipes()) {
        std::string path = dir + "/" + recipe.Name;
        if (!WriteFileBytes(path, EncodeWav16Mono(Synthesize(recipe), SoundRate))) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
