// How soon the game shows its first picture, and how much memory it then holds.
// Run on an X screen of its own (run.sh): each run starts the game, notes when its
// window maps and when the screen first shows a picture (non-black pixels: the root
// is black and the game's window has no background of its own), then, once, how
// much of the game's memory is resident a few seconds into play, with the largest
// mappings; the game is then ended with SIGTERM and the screen is black again before
// the next run.
// With --peer PROGRAM, a minimal SDL program (sdl_peer.cpp) is started the same way, run by
// run, alternating with the game, and the game's first picture is also given against it.
// Usage: start_bench [--runs N] [--memory-only] [--peer PROGRAM] GAME [ARGS...]
//   (run from the folder holding data/)
#include "bench/support/bench_figures.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The first picture is due well within this; a run that takes longer counts as failed.
static const double RunCapSeconds = 20;
// A picture: this many non-black pixels (the ship, its health bar and the stars make thousands).
static const long PicturePixels = 200;
// Goals: the first picture this soon after exec, and at most this much resident.
static const double FirstPictureBoundS = 0.120;
static const double ResidentBoundMB = 48;

static double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static void Pause(double seconds)
{
    timespec t = {(time_t)seconds, (long)((seconds - (time_t)seconds) * 1e9)};
    nanosleep(&t, nullptr);
}

struct XScreenGrab {
    Display* display = nullptr;
    Window root = 0;
    XImage* image = nullptr;
    XShmSegmentInfo shm = {};
};

static bool OpenScreen(XScreenGrab& screen)
{
    screen.display = XOpenDisplay(nullptr);
    if (!screen.display || !XShmQueryExtension(screen.display))
        return false;
    int number = DefaultScreen(screen.display);
    screen.root = RootWindow(screen.display, number);
    screen.image = XShmCreateImage(screen.display, DefaultVisual(screen.display, number),
                                   DefaultDepth(screen.display, number), ZPixmap, nullptr, &screen.shm,
                                   DisplayWidth(screen.display, number), DisplayHeight(screen.display, number));
    if (!screen.image)
        return false;
    screen.shm.shmid =
        shmget(IPC_PRIVATE, (size_t)screen.image->bytes_per_line * screen.image->height, IPC_CREAT | 0600);
    if (screen.shm.shmid < 0)
        return false;
    screen.shm.shmaddr = screen.image->data = (char*)shmat(screen.shm.shmid, nullptr, 0);
    shmctl(screen.shm.shmid, IPC_RMID, nullptr);
    screen.shm.readOnly = False;
    XShmAttach(screen.display, &screen.shm);
    XSelectInput(screen.display, screen.root, SubstructureNotifyMask);
    XSync(screen.display, False);
    return true;
}

// Non-black pixels on the screen now.
static long LitPixels(XScreenGrab& screen)
{
    if (!XShmGetImage(screen.display, screen.root, screen.image, 0, 0, AllPlanes))
        return 0;
    long lit = 0;
    for (int y = 0; y < screen.image->height; y++) {
        const uint32_t* row = (const uint32_t*)(screen.image->data + (size_t)y * screen.image->bytes_per_line);
        for (int x = 0; x < screen.image->width; x++)
            lit += (row[x] & 0xFFFFFF) != 0;
    }
    return lit;
}

// True when a window was mapped since the last call.
static bool WindowMapped(XScreenGrab& screen)
{
    bool mapped = false;
    while (XPending(screen.display)) {
        XEvent event;
        XNextEvent(screen.display, &event);
        mapped |= event.type == MapNotify;
    }
    return mapped;
}

static pid_t StartGame(char** command)
{
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        execv(command[0], command);
        _exit(127);
    }
    return pid;
}

static void EndGame(XScreenGrab& screen, pid_t pid)
{
    kill(pid, SIGTERM);
    int status;
    double cap = Now() + RunCapSeconds;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Now() > cap) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        Pause(0.005);
    }
    while (LitPixels(screen) > 0 && Now() < cap)
        Pause(0.01);
    WindowMapped(screen);
}

// Kilobytes of a field of /proc/PID/smaps_rollup or /proc/PID/status ("Rss:", "VmRSS:").
static long FieldKb(const std::string& file, const std::string& field)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, field.size(), field) == 0)
            return atol(line.c_str() + field.size());
    return -1;
}

// Resident kilobytes per mapped file (or [heap], [anon], ...), the largest first.
static std::vector<std::pair<long, std::string>> LargestMappings(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    std::vector<std::pair<long, std::string>> sums;
    std::string line, name;
    while (std::getline(in, line)) {
        if (!line.empty() && isxdigit((unsigned char)line[0]) && line.find('-') < 17) {
            std::istringstream fields(line);
            std::string range, perms, offset, dev, inode;
            fields >> range >> perms >> offset >> dev >> inode;
            std::getline(fields, name);
            name.erase(0, name.find_first_not_of(' '));
            if (name.empty())
                name = "[anon]";
        } else if (line.compare(0, 4, "Rss:") == 0) {
            long kb = atol(line.c_str() + 4);
            auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.second == name; });
            if (it == sums.end())
                sums.push_back({kb, name});
            else
                it->first += kb;
        }
    }
    std::sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return sums;
}

static double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

int main(int argc, char** argv)
{
    int runs = 5;
    bool memoryOnly = false;
    char* peer[2] = {nullptr, nullptr};
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; first++) {
        std::string flag = argv[first];
        if (flag == "--runs" && first + 1 < argc)
            runs = atoi(argv[++first]);
        else if (flag == "--memory-only")
            memoryOnly = true;
        else if (flag == "--peer" && first + 1 < argc)
            peer[0] = argv[++first];
    }
    if (first >= argc) {
        fprintf(stderr, "usage: start_bench [--runs N] [--memory-only] GAME [ARGS...]\n");
        return 2;
    }
    XScreenGrab screen;
    if (!OpenScreen(screen)) {
        fprintf(stderr, "start_bench: no X screen with MIT-SHM\n");
        return 1;
    }
    if (LitPixels(screen) > 0) {
        fprintf(stderr, "start_bench: the screen is not black before the game starts\n");
        return 1;
    }
    std::vector<double> mapTimes, pictureTimes, peerTimes;
    // One run of a program: when its window mapped and when its first picture showed (s after exec).
    auto runOnce = [&](char** command, double* mapped, double* shown) {
        WindowMapped(screen);
        double start = Now();
        pid_t pid = StartGame(command);
        *mapped = *shown = -1;
        while (*shown < 0 && Now() - start < RunCapSeconds) {
            if (*mapped < 0 && WindowMapped(screen))
                *mapped = Now() - start;
            if (LitPixels(screen) >= PicturePixels)
                *shown = Now() - start;
        }
        EndGame(screen, pid);
        Pause(0.2);
        return *shown >= 0;
    };
    for (int run = 0; run < (memoryOnly ? 0 : runs); run++) {
        double mapped, shown;
        if (peer[0]) {
            if (!runOnce(peer, &mapped, &shown)) {
                fprintf(stderr, "start_bench: the peer showed no picture within %.0f s\n", RunCapSeconds);
                return 1;
            }
            printf("run %d: peer: window mapped %.3f s, first picture %.3f s after exec\n", run + 1, mapped, shown);
            peerTimes.push_back(shown);
        }
        if (!runOnce(argv + first, &mapped, &shown)) {
            fprintf(stderr, "start_bench: no picture within %.0f s\n", RunCapSeconds);
            return 1;
        }
        printf("run %d: game: window mapped %.3f s, first picture %.3f s after exec\n", run + 1, mapped, shown);
        if (mapped >= 0)
            mapTimes.push_back(mapped);
        pictureTimes.push_back(shown);
    }

    // Memory a few seconds into play, once the picture is up.
    double start = Now();
    pid_t pid = StartGame(argv + first);
    while (LitPixels(screen) < PicturePixels && Now() - start < RunCapSeconds)
        Pause(0.005);
    Pause(3);
    std::string proc = "/proc/" + std::to_string(pid);
    long rss = FieldKb(proc + "/status", "VmRSS:");
    printf("\nsmaps_rollup of the game 3 s into play:\n");
    {
        std::ifstream in(proc + "/smaps_rollup");
        std::string line;
        while (std::getline(in, line))
            printf("  %s\n", line.c_str());
    }
    printf("threads: %ld\n", FieldKb(proc + "/status", "Threads:"));
    printf("largest resident mappings (kB):\n");
    auto mappings = LargestMappings(pid);
    for (size_t i = 0; i < mappings.size() && i < 15; i++)
        printf("  %8ld  %s\n", mappings[i].first, mappings[i].second.c_str());
    EndGame(screen, pid);

    PrintFigureHeader("Start and memory of the game at 1024x768 (first picture: median over runs)");
    if (!pictureTimes.empty()) {
        char text[64];
        snprintf(text, sizeof text, "%.3f s", Median(mapTimes));
        PrintFigure("start: window mapped after exec against the bound", Median(mapTimes), text, FirstPictureBoundS,
                    "0.120 s");
        snprintf(text, sizeof text, "%.3f s", Median(pictureTimes));
        PrintFigure("start: first picture after exec against the bound", Median(pictureTimes), text, FirstPictureBoundS,
                    "0.120 s", AtMost, 1.0);
        if (!peerTimes.empty()) {
            char peerText[64];
            snprintf(peerText, sizeof peerText, "%.3f s (a minimal SDL program)", Median(peerTimes));
            PrintFigure("start: first picture after exec against SDL's least", Median(pictureTimes), text,
                        Median(peerTimes), peerText);
        }
    }
    if (rss > 0) {
        char text[64];
        snprintf(text, sizeof text, "%.1f MB", rss / 1024.0);
        PrintFigure("memory: resident 3 s into play against the bound", rss / 1024.0, text, ResidentBoundMB, "48 MB",
                    AtMost, 1.0);
    }
    return FiguresMissed > 0;
}
