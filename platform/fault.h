// Fault injection for tests: a named platform call can be made to fail.
// The names are given where each call checks FaultFires (grep for it).
#pragma once

// From now on the named call passes `skip` times, then fails `count` times (count < 0: always).
void FaultArm(const char* name, int count = -1, int skip = 0);
// Disarms every fault.
void FaultClearAll();
// True when the named call must fail this time; cheap when nothing is armed.
bool FaultFires(const char* name);
