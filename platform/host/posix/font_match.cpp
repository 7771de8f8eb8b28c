// Font files through fontconfig, as the desktop has them installed.
#include "host/font_match.h"

#include "gdi.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>

bool MatchFontFile(const char* family, int weight, bool italic, bool cyrillic, std::vector<char>* file, int* index,
                   int* foundWeight)
{
    // A configuration of our own, given back when the process ends. Not fontconfig's default
    // one: libraries the process loads use that too (the window frame's plugin on Wayland draws
    // its title through it), and tearing it down under them at exit (FcFini) fails an assertion
    // inside fontconfig and aborts the process.
    static bool tried = false;
    static FcConfig* config = nullptr;
    if (!tried) {
        tried = true;
        config = FcInitLoadConfigAndFonts();
        if (config)
            atexit([] { FcConfigDestroy(config); });
    }
    if (!config)
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)family);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (cyrillic) {
        FcCharSet* letters = FcCharSetCreate();
        for (FcChar32 c = 0x0410; c <= 0x044F; c++)
            FcCharSetAddChar(letters, c);
        FcPatternAddCharSet(pattern, FC_CHARSET, letters);
        FcCharSetDestroy(letters);
        FcLangSet* langs = FcLangSetCreate();
        FcLangSetAdd(langs, (const FcChar8*)"ru");
        FcPatternAddLangSet(pattern, FC_LANG, langs);
        FcLangSetDestroy(langs);
    }
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (ok) {
        size_t n = strlen((const char*)path);
        file->assign((const char*)path, (const char*)path + n + 1);
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch)
            *index = 0;
        int fcWeight;
        *foundWeight = FcPatternGetInteger(match, FC_WEIGHT, 0, &fcWeight) == FcResultMatch
            ? FcWeightToOpenType(fcWeight)
            : FW_NORMAL;
    }
    FcPatternDestroy(match);
    return ok;
}
