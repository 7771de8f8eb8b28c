// Font files on the Windows build: a fixed table of the faces shipped in the fonts folder
// beside the program. Every face is Liberation Sans, which has Arial's metrics and
// the Cyrillic letters, the face fontconfig's metric aliases give "Arial Cyr" on
// the desktop, so the text is drawn alike on both.
#include "host/font_match.h"

#include "gdi.h"
#include "host/host.h"

#include <string>

bool MatchFontFile(const char*, int weight, bool, bool, std::vector<char>* file, int* index, int* foundWeight)
{
    bool bold = weight >= 600;
    // FreeType opens the file through the system's calls in the ANSI code page.
    std::string path = HostLibraryName(
        HostProgramFolder() + (bold ? "\\fonts\\LiberationSans-Bold.ttf" : "\\fonts\\LiberationSans-Regular.ttf"));
    file->assign(path.c_str(), path.c_str() + path.size() + 1);
    *index = 0;
    *foundWeight = bold ? FW_BOLD : FW_NORMAL;
    return true;
}
