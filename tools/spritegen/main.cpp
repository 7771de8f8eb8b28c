// spritegen OUTDIR: draws every picture the game reads and writes
// OUTDIR/data/*.bmp, OUTDIR/app/icon_resource.cpp and icon.ico, the desktop icons
// OUTDIR/dist/icons/kelmar-SIZE.png; the output depends on
// nothing but this code. spritegen --mock FILE writes a made-up 1024 x 768
// frame of play composed from the same sheets.
#include "bmp_writer.h"
#include "byte_output.h"
#include "effects.h"
#include "icon.h"
#include "mock.h"
#include "palette.h"
#include "pickups.h"
#include "ships.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>

// Keyed by output file name, which main appends to the data folder and MockFrame uses to look
// sheets up. The map iterates in name order, so files are written in the same order each run.
static std::map<std::string, Image> DrawSheets()
{
    std::map<std::string, Image> sheets;
    sheets["star.bmp"] = StarSheet();
    sheets["ship.bmp"] = PlayerShipSheet();
    sheets["enemy-01.bmp"] = EnemySheet(1);
    sheets["enemy-02.bmp"] = EnemySheet(2);
    sheets["enemy-03.bmp"] = EnemySheet(3);
    sheets["enemy-04.bmp"] = EnemySheet(4);
    sheets["boss-1.bmp"] = BossSheet();
    sheets["box.bmp"] = CrateSheet();
    sheets["fire.bmp"] = MuzzleFlashSheet();
    sheets["shot.bmp"] = EnemyShotSheet();
    sheets["shot-01.bmp"] = PlayerShotSheet(1);
    sheets["shot-02.bmp"] = PlayerShotSheet(2);
    sheets["shot-03.bmp"] = PlayerShotSheet(3);
    // Fixed seeds keep the explosions the same from run to run.
    sheets["explo-01.bmp"] = ExplosionSheet(32, 5);
    sheets["explo-02.bmp"] = ExplosionSheet(64, 11);
    sheets["power.bmp"] = PowerUpSheet();
    return sheets;
}

// Reports a failure and leaves it to the caller whether to go on.
static bool Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (WriteFileBytes(path, bytes))
        return true;
    std::fprintf(stderr, "spritegen: cannot write %s\n", path.c_str());
    return false;
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--mock") == 0)
        return Write(argv[2], EncodeBmp24(MockFrame(DrawSheets()))) ? 0 : 1;
    // Refusing a leading dash keeps a mistyped option, or --mock without its file, from becoming a
    // folder name.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: spritegen OUTDIR | spritegen --mock FILE.bmp\n");
        return 2;
    }
    std::string dir = argv[1];
    std::error_code ignored;  // a folder that cannot be made is reported below
    // create_directory makes one level at a time, so OUTDIR itself comes first and /dist before
    // /dist/icons. The parent of OUTDIR must already exist. A folder that is already there is no
    // error, so reruns work.
    for (const char* folder : {"", "/data", "/app", "/dist", "/dist/icons"})
        std::filesystem::create_directory(dir + folder, ignored);
    for (const char* folder : {"/data", "/app", "/dist/icons"}) {
        struct stat made;
        // Checks the result rather than the error code, which also catches a plain file sitting
        // where a folder is needed.
        if (stat((dir + folder).c_str(), &made) != 0 || !S_ISDIR(made.st_mode)) {
            std::fprintf(stderr, "spritegen: cannot make the folders data, app and dist/icons in %s\n", dir.c_str());
            return 1;
        }
    }
    bool ok = true;
    // Write stands left of && so it runs even after an earlier failure: one run reports every file
    // that failed, and ok stays false.
    for (const auto& [name, image] : DrawSheets())
        ok = Write(dir + "/data/" + name, EncodeBmp24(image)) && ok;
    // Written apart from the sheets because PaletteFile returns finished file bytes, not an Image
    // to encode.
    ok = Write(dir + "/data/palette.bmp", PaletteFile()) && ok;
    std::string icon = IconSource();
    ok = Write(dir + "/app/icon_resource.cpp", std::vector<uint8_t>(icon.begin(), icon.end())) && ok;
    ok = Write(dir + "/app/icon.ico", IconFile()) && ok;
    for (int size : DesktopIconSizes)
        ok = Write(dir + "/dist/icons/kelmar-" + std::to_string(size) + ".png", DesktopIconPng(size)) && ok;
    return ok ? 0 : 1;
}
