// Font files where there is no fontconfig (the WebAssembly builds, page and replay): every face
// is Liberation Sans, which has Arial's metrics and the Cyrillic letters, so
// "Arial Cyr" gets the face fontconfig's metric aliases give it on the desktop.
// The files sit at the path Debian installs them to; the page packs them there.
#include "host/font_match.h"

#include "gdi.h"

#include <cstring>

static const char FontFolder[] = "/usr/share/fonts/truetype/liberation2/";

bool MatchFontFile(const char*, int weight, bool, bool, std::vector<char>* file, int* index, int* foundWeight)
{
    bool bold = weight >= 600;
    const char* name = bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf";
    file->assign(FontFolder, FontFolder + strlen(FontFolder));
    file->insert(file->end(), name, name + strlen(name) + 1);
    *index = 0;
    *foundWeight = bold ? FW_BOLD : FW_NORMAL;
    return true;
}
