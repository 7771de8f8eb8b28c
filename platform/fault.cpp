#include "fault.h"

#include <cstring>
#include <string>
#include <vector>

struct ArmedFault {
    std::string Name;
    int Count;
    int Skip;
};

static std::vector<ArmedFault> ArmedFaults;

void FaultArm(const char* name, int count, int skip)
{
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
    for (ArmedFault& f : ArmedFaults) {
        if (f.Name != name)
            continue;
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
