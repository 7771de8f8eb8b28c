/*
 * Keeps a list of armed faults by name, each with two counters: calls still to let pass, then
 * calls still to fail. FaultArm adds an entry or overwrites the one of that name, and FaultFires
 * spends the counters one call at a time.
 */
#include "fault.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct ArmedFault {
    std::string Name;
    int Count;
    int Skip;
};

static std::vector<ArmedFault> ArmedFaults;

// Stops the process on a name FaultPoints does not list.
static void CheckListed(const char* name)
{
    for (const FaultPoint& point : FaultPoints) {
        if (strcmp(point.Name, name) == 0)
            return;
    }
    fprintf(stderr, "fault \"%s\" is not in FaultPoints (platform/fault.h)\n", name);
    abort();
}

void FaultArm(const char* name, int count, int skip)
{
    CheckListed(name);
    for (ArmedFault& f : ArmedFaults) {
        if (f.Name == name) {
            f.Count = count;
            f.Skip = skip;
            return;
        }
    }
    ArmedFaults.push_back({name, count, skip});
}

void FaultClearAll()
{
    ArmedFaults.clear();
}

bool FaultFires(const char* name)
{
    if (ArmedFaults.empty())
        return false;
    CheckListed(name);
    for (ArmedFault& f : ArmedFaults) {
        if (f.Name != name)
            continue;
        // Armed with count 2 and skip 1, successive calls give false, true, true, then false. A
        // negative count is not decremented, so it keeps firing.
        if (f.Skip > 0) {
            f.Skip--;
            return false;
        }
        if (f.Count == 0)
            return false;
        if (f.Count > 0)
            f.Count--;
        return true;
    }
    return false;
}
