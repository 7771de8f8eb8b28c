/*
 * Prepares folders for the replay tool, runs it as a child process and turns its trace into
 * TraceFrame records. RunReplay collects the tool's output through two files in the run's folder.
 * ReadTrace gets the parsed lines from ReadJsonLines, checks the keys and array shapes it needs
 * through Integer, Rows and its own tests, and only then fills in the frame. The remaining
 * functions write, compare and capture text for the tests.
 */
#include "replay_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Returns an empty string when no folder could be made. If only data/ fails, the folder is still
// returned and the problem goes to stderr.
std::string MakeReplayFolder(bool withData)
{
    std::string folder = MakeTempFolder("replay-test");
    if (folder.empty())
        return folder;
    // This should be an absolute path: opendir resolves a relative one from the working directory,
    // but a link resolves it from the folder that holds the link.
    std::string data = std::string(KELMAR_DATA_DIR);
    bool haveSheets = false;
    if (withData) {
        // A directory that cannot be opened counts as one without sheets, so data/ is then made as
        // an empty folder.
        if (DIR* dir = opendir(data.c_str())) {
            while (dirent* entry = readdir(dir))
                if (std::string(entry->d_name).size() > 4
                    && std::string(entry->d_name).find(".bmp") != std::string::npos)
                    haveSheets = true;
            closedir(dir);
        }
    }
    // The game only reads data/, so a link to the repository's folder serves.
    bool made = haveSheets ? symlink(data.c_str(), (folder + "/data").c_str()) == 0
                           : mkdir((folder + "/data").c_str(), 0777) == 0;
    if (!made)
        fprintf(stderr, "could not make data/ in %s\n", folder.c_str());
    return folder;
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// Gives an empty string for a file that cannot be opened as well as for an empty one, so callers
// that care must check first.
static std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Status stays -1 when fork fails or a signal ends the tool, and is 127 when the child could not
// set itself up or start the tool. Output goes to files rather than pipes, so the tool cannot
// block on a full pipe while the parent waits.
ReplayRun RunReplay(const std::string& folder, const std::vector<std::string>& args)
{
    std::string outPath = folder + "/.stdout", errPath = folder + "/.stderr";
    // Holds pointers into args, which must stay unchanged until execv. It is built before the
    // fork, so the child need not allocate memory, and execv needs the closing null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(KELMAR_REPLAY_TOOL));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ReplayRun run = {-1, "", ""};
    pid_t child = fork();
    if (child == 0) {
        // Both files are opened before chdir, so a relative folder is still resolved from the
        // parent's working directory.
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || err < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        execv(KELMAR_REPLAY_TOOL, argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which exit would run and flush a second time.
        _exit(127);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.Status = WEXITSTATUS(status);
    run.Out = ReadWholeFile(outPath);
    run.Err = ReadWholeFile(errPath);
    // Removed once read, so the folder keeps only the test's and the tool's own files.
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return run;
}

static bool Integer(const JsonValue& line, const char* key, int64_t* value, std::string* error)
{
    const JsonValue* v = JsonMember(line, key);
    if (!v || v->Kind != JsonValue::Number) {
        *error = std::string("key '") + key + "' missing or not a number";
        return false;
    }
    *value = v->Integer;
    return true;
}

// Requires width values in every entry; an empty array passes. With width 4, the entry [9,1,2]
// gives "an entry of 'pshots' has 3 values". An entry that is not an array arrives from JsonRows
// as an empty row and fails too.
static bool Rows(const JsonValue& line, const char* key, size_t width, std::vector<std::vector<int64_t>>* rows,
                 std::string* error)
{
    const JsonValue* v = JsonMember(line, key);
    if (!v || v->Kind != JsonValue::Array) {
        *error = std::string("key '") + key + "' missing or not an array";
        return false;
    }
    *rows = JsonRows(*v);
    for (const auto& row : *rows)
        if (row.size() != width) {
            *error = std::string("an entry of '") + key + "' has " + std::to_string(row.size()) + " values";
            return false;
        }
    return true;
}

bool ReadTrace(const std::string& path, std::vector<TraceFrame>* frames, std::string* error)
{
    std::vector<JsonValue> lines;
    if (!ReadJsonLines(path, &lines, error))
        return false;
    // Cleared only after the whole file has parsed. If a later key check fails, the frames before
    // that line remain.
    frames->clear();
    for (size_t i = 0; i < lines.size(); i++) {
        const JsonValue& line = lines[i];
        TraceFrame t;
        std::string why;
        // The && chain stops at the first failure, so why names the first bad key.
        bool ok = Integer(line, "f", &t.F, &why) && Integer(line, "tick", &t.Tick, &why)
            && Integer(line, "rand", &t.Rand, &why) && Integer(line, "spawn", &t.Spawn, &why)
            && Integer(line, "cool", &t.Cool, &why) && Integer(line, "flash", &t.Flash, &why)
            && Rows(line, "enemies", 8, &t.Enemies, &why) && Rows(line, "pshots", 4, &t.PShots, &why)
            && Rows(line, "eshots", 4, &t.EShots, &why) && Rows(line, "effects", 6, &t.Effects, &why);
        const JsonValue* flashd = JsonMember(line, "flashd");
        const JsonValue* ship = JsonMember(line, "ship");
        const JsonValue* stars = JsonMember(line, "stars");
        const JsonValue* joy = JsonMember(line, "joy");
        // These checks run only while ok holds, which keeps the earlier reason. They also ensure
        // that the four pointers are not null when they are dereferenced below.
        if (ok && (!flashd || flashd->Kind != JsonValue::Array))
            ok = false, why = "key 'flashd' missing";
        if (ok && (!ship || (ship->Kind != JsonValue::Array && ship->Kind != JsonValue::Null)))
            ok = false, why = "key 'ship' missing";
        if (ok && (!stars || stars->Kind != JsonValue::String))
            ok = false, why = "key 'stars' missing";
        if (ok && (!joy || joy->Kind != JsonValue::Array || joy->Items.size() != 7))
            ok = false, why = "key 'joy' missing or not 7 values";
        if (!ok) {
            *error = path + ": line " + std::to_string(i + 1) + ": " + why;
            return false;
        }
        t.Flashd = JsonIntegers(*flashd);
        // A null ship is valid and means there is none; Ship then stays empty, so readers must
        // test HasShip first.
        t.HasShip = ship->Kind == JsonValue::Array;
        if (t.HasShip)
            t.Ship = JsonIntegers(*ship);
        t.Stars = stars->Text;
        t.Joy = JsonIntegers(*joy);
        if (const JsonValue* protos = JsonMember(line, "protos")) {
            // One slot for each kind from 0 to 15. An entry whose first value is 13 puts its tenth
            // value, a list, in slot 13; entries of another size or kind are skipped, and their
            // slots stay empty.
            t.ChainDurations.resize(16);
            for (const JsonValue& p : protos->Items)
                if (p.Items.size() == 10 && p.Items[0].Integer >= 0 && p.Items[0].Integer < 16)
                    t.ChainDurations[p.Items[0].Integer] = JsonIntegers(p.Items[9]);
        }
        frames->push_back(t);
    }
    return true;
}

bool SameFileBytes(const std::string& a, const std::string& b)
{
    // Without this check two missing files would both read as empty and compare equal.
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb)
        return false;
    return ReadWholeFile(a) == ReadWholeFile(b);
}

// The shell's stderr is not captured unless the command redirects it, as with 2>&1. Status is -1
// when the shell cannot be started or does not exit normally.
std::string CommandOutput(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *status = -1;
        return out;
    }
    char buffer[4096];
    size_t count;
    // Reads until the command closes its output, before pclose waits for it. Appending by count
    // keeps zero bytes.
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, count);
    int code = pclose(pipe);
    *status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
    return out;
}
