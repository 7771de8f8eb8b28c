#include "file_names.h"

#include "host/host.h"

#include <cstdio>
#include <cstdlib>

// The environment variable through which a launcher passes the folder it was started in.
static const char StartedInVariable[] = "KELMAR_STARTED_IN";

std::string ResolveFileName(const std::string& name)
{
    const char* startedIn = getenv(StartedInVariable);
    if (name.empty() || name == "-" || name[0] == '/' || !startedIn || startedIn[0] != '/')
        return name;
    std::string folder = startedIn;
    if (folder.back() != '/')
        folder += '/';
    return folder + name;
}

bool SameFile(const std::string& a, const std::string& b)
{
    bool regularA, regularB;
    uint64_t volumeA, indexA, volumeB, indexB;
    // A terminal or /dev/null may take two outputs; a file would hold them mixed.
    if (HostFileIdentity(a == "-" ? nullptr : a.c_str(), &regularA, &volumeA, &indexA)
        && HostFileIdentity(b == "-" ? nullptr : b.c_str(), &regularB, &volumeB, &indexB))
        return regularA && volumeA == volumeB && indexA == indexB;
    if (a == "-" || b == "-")
        return false;
    return HostSameName(a.c_str(), b.c_str());
}

bool NoteMissingSheets(const char* program)
{
    if (HostFolderFound("data"))
        return false;
    std::string here = HostWorkingFolder();
    fprintf(stderr, "%s: note: no data folder in %s, so nothing is drawn from sprite sheets\n", program,
            here.empty() ? "." : here.c_str());
    return true;
}
