/*
 * Holds the program's taps and the write-failure tap in two static slots; setting one replaces it,
 * and null empties it.
 */
#include "taps.h"

static ProgramTaps Taps = {};

void SetProgramTaps(const ProgramTaps* taps)
{
    Taps = taps ? *taps : ProgramTaps();
}

const ProgramTaps& CurrentTaps()
{
    return Taps;
}

static FileWriteFailureTap WriteFailureTap = nullptr;

void SetFileWriteFailureTap(FileWriteFailureTap tap)
{
    WriteFailureTap = tap;
}

FileWriteFailureTap CurrentFileWriteFailureTap()
{
    return WriteFailureTap;
}
