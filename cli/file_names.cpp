#include "file_names.h"
#ifdef _WIN32
#include "host/windows/host.h"
#endif

#include <sys/stat.h>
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

// The name with its links resolved, when it names something that exists.
static bool ResolvedName(const std::string& name, std::string* resolved)
{
    char text[PATH_MAX];
#ifdef _WIN32
    struct stat info;
    if (stat(name.c_str(), &info) != 0 || !_fullpath(text, name.c_str(), sizeof text))
        return false;
#else
    if (!realpath(name.c_str(), text))
        return false;
#endif
    *resolved = text;
    return true;
}

#ifndef _WIN32  // only the inode comparison of SameFile needs it
static bool StatName(const std::string& name, struct stat* info)
{
    return name == "-" ? fstat(1, info) == 0 : stat(name.c_str(), info) == 0;
}
#endif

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
        if (ResolvedName(existing, &resolved)) {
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
    struct stat first, second;
#ifndef _WIN32  // files there have no inode numbers
    // A terminal or /dev/null may take two outputs; a file would hold them mixed.
    if (StatName(a, &first) && StatName(b, &second))
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino && S_ISREG(first.st_mode);
#else
    // The system's own file numbers, which its C runtime does not give.
    (void)first;
    (void)second;
    uint64_t volumeA, indexA, volumeB, indexB;
    if (HostFileIdentity(a == "-" ? nullptr : a.c_str(), &volumeA, &indexA)
        && HostFileIdentity(b == "-" ? nullptr : b.c_str(), &volumeB, &indexB))
        return volumeA == volumeB && indexA == indexB;
#endif
    if (a == "-" || b == "-")
        return false;
    return AbsolutePath(a) == AbsolutePath(b);
}

void NoteMissingSheets(const char* program)
{
    struct stat info;
    if (stat("data", &info) == 0 && S_ISDIR(info.st_mode))
        return;
#ifdef _WIN32  // the layer reads the sheets beside the program there too
    if (stat((HostProgramFolder() + "\\data").c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return;
#endif
    char here[PATH_MAX];
    fprintf(stderr, "%s: note: no data folder in %s, so nothing is drawn from sprite sheets\n", program,
            getcwd(here, sizeof here) ? here : ".");
}
