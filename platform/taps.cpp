/*
 * Holds one static copy; CurrentTaps returns a reference to it.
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
