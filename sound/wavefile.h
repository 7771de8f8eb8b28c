// The WAV reader: maps a canonical PCM WAV file read-only and hands out its
// sample format, its data size and its sample bytes.
#pragma once

#include "dsound.h"
#include "win32_types.h"

class WaveFile {
public:
    // Closed: no view.
    WaveFile();
    // Closes the file.
    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    // Closes any open file, then maps the file at path; false when it cannot be opened, mapped or viewed.
    bool Open(const char* path);
    // Unmaps the view; every field becomes null or 0.
    void Close();
    // Goes back to the first sample byte; nothing when closed.
    void Rewind();
    // Copies up to n sample bytes into buffer and pads the rest of the n with silence; returns the bytes copied.
    DWORD Read(void* buffer, DWORD n);
    // Data size in bytes (0 when closed).
    DWORD GetSize();
    // The sample format, read in place in the file (null when closed).
    const WAVEFORMATEX* GetFormat();

private:
    const BYTE* view;            // the whole file, read-only
    const WAVEFORMATEX* format;  // view + 20
    DWORD offset;                // read position from the start of the file (bytes), 44 .. 44 + size
    DWORD size;                  // data size (bytes)
};
