#include "file_names.h"

#include "host/host.h"

#include <unistd.h>

#include <climits>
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

// An absolute path with the links of the longest leading part that exists resolved, and
// ".", ".." and doubled slashes taken out of the rest.
static std::string AbsolutePath(const std::string& name)
{
    std::string path = name;
    if (path.empty() || path[0] != '/') {
        char here[PATH_MAX];
        path = std::string(getcwd(here, sizeof here) ? here : "") + "/" + path;
    }
    std::string existing = path, rest;
    for (;;) {
        std::string resolved;
        if (HostResolvedName(existing.c_str(), &resolved)) {
            path = resolved + rest;
            break;
        }
        size_t slash = existing.find_last_of('/');
        if (slash == std::string::npos || slash == 0) {
            path = existing + rest;
            break;
        }
        rest = existing.substr(slash) + rest;
        existing.erase(slash);
    }
    std::string out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            size_t slash = out.find_last_of('/');
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (!part.empty() && part != ".") {
            out += "/" + part;
        }
        start = end + 1;
    }
    return out.empty() ? "/" : out;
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
    return AbsolutePath(a) == AbsolutePath(b);
}

void NoteMissingSheets(const char* program)
{
    if (HostFolderFound("data"))
        return;
    char here[PATH_MAX];
    fprintf(stderr, "%s: note: no data folder in %s, so nothing is drawn from sprite sheets\n", program,
            getcwd(here, sizeof here) ? here : ".");
}
