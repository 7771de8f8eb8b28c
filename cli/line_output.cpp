#include "line_output.h"

#include "host/host.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

// Lines kept back before they go to the system, when not live.
static const size_t BlockBytes = 1 << 20;

bool OpenLineOutput(LineOutput* out, const std::string& path, bool live, std::string* error)
{
    out->Own = path != "-";
    out->Fd = out->Own ? HostCreateOutput(path.c_str()) : 1;
    if (out->Fd < 0) {
        // Windows refuses a folder as a file with "access denied": say what it is, as Linux does.
        int reason = errno;
        const char* kind = reason == EACCES ? HostNotRegularFile(path.c_str()) : nullptr;
        *error = reason == ENXIO ? "it is a FIFO that no program reads"
                                 : strerror(kind && strcmp(kind, "a folder") == 0 ? EISDIR : reason);
        return false;
    }
    out->Live = live;
    out->Failed = false;
    out->Whole = 0;
    out->Pending.clear();
    if (!live)
        out->Pending.reserve(BlockBytes + (64 << 10));
    out->Path = path;
    return true;
}

// Writes all of text; the bytes that went out in *done.
static bool WriteAll(int fd, const char* text, size_t size, size_t* done)
{
    *done = 0;
    while (*done < size) {
        ssize_t n = write(fd, text + *done, size - *done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        *done += (size_t)n;
    }
    return true;
}

// Hands text (whole lines) to the system; on a failure cuts the file back to its last whole line.
static bool Emit(LineOutput* out, const char* text, size_t size)
{
    size_t done = 0;
    if (WriteAll(out->Fd, text, size, &done)) {
        out->Whole += (int64_t)size;
        return true;
    }
    int reason = errno;
    out->Failed = true;
    // The lines that did go out whole stay; a cut line is taken off again.
    size_t whole = done;
    while (whole > 0 && text[whole - 1] != '\n')
        whole--;
    out->Whole += (int64_t)whole;
    if (out->Own && ftruncate(out->Fd, out->Whole) != 0) {
        // Nothing better to do: the file keeps its cut line.
    }
    errno = reason;
    return false;
}

bool WriteLines(LineOutput* out, const char* text, size_t size, std::string* error)
{
    if (out->Fd < 0 || out->Failed)
        return false;
    bool ok = true;
    if (out->Live) {
        ok = Emit(out, text, size);
    } else {
        out->Pending.append(text, size);
        if (out->Pending.size() >= BlockBytes) {
            ok = Emit(out, out->Pending.data(), out->Pending.size());
            out->Pending.clear();
        }
    }
    if (!ok)
        *error = strerror(errno);
    return ok;
}

bool WriteLineNow(LineOutput* out, const char* text, size_t size)
{
    if (out->Fd < 0 || out->Failed || !out->Pending.empty())
        return false;
    return Emit(out, text, size);
}

void FlushLineOutputNow(LineOutput* out)
{
    if (out->Fd >= 0 && !out->Failed && !out->Pending.empty() && Emit(out, out->Pending.data(), out->Pending.size()))
        out->Pending.clear();
}

bool CloseLineOutput(LineOutput* out, std::string* error)
{
    if (out->Fd < 0)
        return true;
    bool ok = true;
    if (!out->Failed && !out->Pending.empty()) {
        ok = Emit(out, out->Pending.data(), out->Pending.size());
        if (!ok)
            *error = strerror(errno);
    }
    out->Pending.clear();
    if (out->Own && close(out->Fd) != 0 && ok) {
        *error = strerror(errno);
        ok = false;
    }
    out->Fd = -1;
    return ok;
}
