// Fault injection for tests: a named call can be made to fail. Every name is
// service.Call[.variant] and is listed in FaultPoints; arming or checking a
// name that is not listed stops the process, so a misspelt name cannot
// quietly test nothing.
#pragma once

// A call that can be made to fail, and what it does then.
struct FaultPoint {
    const char* Name;
    const char* Effect;
};

inline constexpr FaultPoint FaultPoints[] = {
    {"ddraw.DirectDrawCreateEx", "DDERR_GENERIC: no display driver"},
    {"ddraw.SetCooperativeLevel", "DDERR_GENERIC: another program holds the display"},
    {"ddraw.SetDisplayMode", "DDERR_INVALIDMODE: the mode is not available"},
    {"ddraw.CreateSurface.primary", "DDERR_OUTOFVIDEOMEMORY: no primary surface"},
    {"ddraw.CreateSurface.offscreen", "DDERR_OUTOFMEMORY: no offscreen surface (counted per surface made)"},
    {"ddraw.CreatePalette", "DDERR_GENERIC: no palette"},
    {"ddraw.GetAttachedSurface", "DDERR_NOTFOUND: no back buffer"},
    {"ddraw.SetColorKey", "DDERR_GENERIC: the key is refused"},
    {"ddraw.Lock.lost", "DDERR_SURFACELOST: the surface is lost at the lock, until restored"},
    {"ddraw.IsLost", "DDERR_SURFACELOST: the surface reports itself lost, until restored"},
    {"ddraw.GetDC", "DDERR_NODC: no device context"},
    {"dinput.DirectInputCreateEx", "DIERR_GENERIC: no object"},
    {"dinput.EnumDevices", "DIERR_GENERIC: no callback"},
    {"dinput.CreateDeviceEx", "DIERR_GENERIC: no device"},
    {"dinput.SetCooperativeLevel", "DIERR_GENERIC"},
    {"dinput.SetDataFormat", "DIERR_GENERIC"},
    {"dinput.SetProperty", "DIERR_GENERIC (every SetProperty; skip picks one)"},
    {"dinput.Acquire", "DIERR_OTHERAPPHASPRIO"},
    {"dinput.GetDeviceState", "DIERR_GENERIC"},
    {"dinput.GetDeviceState.inputlost", "DIERR_INPUTLOST: the device loses its acquisition"},
    {"dsound.DirectSoundCreate", "DSERR_NODRIVER: no sound device"},
    {"dsound.SetCooperativeLevel", "DSERR_ALLOCATED: the level cannot be set"},
    {"dsound.CreateSoundBuffer", "DSERR_OUTOFMEMORY: no buffer"},
    {"dsound.Lock", "DSERR_INVALIDCALL: the buffer cannot be locked"},
    {"files.CreateFileA", "INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED: no file is opened"},
    {"files.CreateFileMappingA", "null, ERROR_NOT_ENOUGH_MEMORY: no mapping"},
    {"files.MapViewOfFile", "null, ERROR_NOT_ENOUGH_MEMORY: no view"},
    {"window.RegisterClassA", "0, ERROR_NOT_ENOUGH_MEMORY: the class is not registered"},
    {"window.CreateWindowExA", "null, ERROR_NOT_ENOUGH_MEMORY: no window"},
    {"sound.new.WaveFile", "the program's sound reader is not allocated"},
};

// From now on the named call passes `skip` times, then fails `count` times (count < 0: always).
void FaultArm(const char* name, int count = -1, int skip = 0);
// Disarms every fault.
void FaultClearAll();
// True when the named call must fail this time; cheap when nothing is armed.
bool FaultFires(const char* name);
