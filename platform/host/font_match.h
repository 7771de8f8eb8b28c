// Finding the font file for a face: fontconfig's matching on Linux
// (posix/font_match.cpp), a fixed table of packed files on the web (devices/web/web_fonts.cpp)
// and of the files beside the program on Windows (windows/font_match.cpp).
// The build links exactly one, whichever device runs.
#pragma once

#include <vector>

// Picks the file for the family ("Cyr" already taken off), weight (FW_*) and slant;
// cyrillic asks for a face covering the Cyrillic letters. *file gets the path with
// its terminating zero, *index the face within the file, *foundWeight the face's own weight.
bool MatchFontFile(const char* family, int weight, bool italic, bool cyrillic, std::vector<char>* file, int* index,
                   int* foundWeight);
