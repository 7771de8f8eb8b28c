// DirectInput 7 as the program uses it: the DirectInput object, the
// enumeration of attached joysticks and one joystick device read in the
// predefined joystick data format. Names, flag values, structure sizes and
// results are DirectInput's; only the calls the program makes exist. The
// joysticks are the device's (device.h).
#pragma once

#include "win32_types.h"

struct IUnknown;
struct DeviceJoystick;

#define DI_OK S_OK
#define DI_NOEFFECT ((HRESULT)1)
#define DIERR_GENERIC E_FAIL
#define DIERR_INVALIDPARAM E_INVALIDARG
#define DIERR_UNSUPPORTED E_NOTIMPL
#define DIERR_NOINTERFACE ((HRESULT)0x80004002)
#define DIERR_NOAGGREGATION ((HRESULT)0x80040110)
#define DIERR_DEVICENOTREG ((HRESULT)0x80040154)
#define DIERR_OBJECTNOTFOUND ((HRESULT)0x80070002)
#define DIERR_OTHERAPPHASPRIO ((HRESULT)0x80070005)
#ifndef E_HANDLE
#define E_HANDLE ((HRESULT)0x80070006)
#endif
#define DIERR_NOTACQUIRED ((HRESULT)0x8007000C)
#define DIERR_INPUTLOST ((HRESULT)0x8007001E)
#define DIERR_ACQUIRED ((HRESULT)0x800700AA)
#define DIERR_OLDDIRECTINPUTVERSION ((HRESULT)0x8007047E)
#define DIERR_BETADIRECTINPUTVERSION ((HRESULT)0x80070481)

#define DIRECTINPUT_VERSION 0x0700

#define DIDEVTYPE_JOYSTICK 4
#define DIDEVTYPEJOYSTICK_TRADITIONAL 2

#define DIEDFL_ALLDEVICES 0x00000000u
#define DIEDFL_ATTACHEDONLY 0x00000001u

#define DIENUM_STOP 0
#define DIENUM_CONTINUE 1

#define DISCL_EXCLUSIVE 0x00000001u
#define DISCL_NONEXCLUSIVE 0x00000002u
#define DISCL_FOREGROUND 0x00000004u
#define DISCL_BACKGROUND 0x00000008u

#define DIPH_DEVICE 0
#define DIPH_BYOFFSET 1

#define DIDF_ABSAXIS 0x00000001u

// Offsets of the objects in DIJOYSTATE, as DIPH_BYOFFSET addresses them.
#define DIJOFS_X 0
#define DIJOFS_Y 4
#define DIJOFS_Z 8
#define DIJOFS_RX 12
#define DIJOFS_RY 16
#define DIJOFS_RZ 20
#define DIJOFS_SLIDER(n) (24 + (n)*4)

struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;  // names this joystick for CreateDeviceEx
    GUID guidProduct;
    DWORD dwDevType;
    CHAR tszInstanceName[260];
    CHAR tszProductName[260];
    GUID guidFFDriver;
    WORD wUsagePage;
    WORD wUsage;
};
typedef const DIDEVICEINSTANCEA* LPCDIDEVICEINSTANCEA;
typedef BOOL(CALLBACK* LPDIENUMDEVICESCALLBACKA)(LPCDIDEVICEINSTANCEA instance, LPVOID context);

// The state the predefined joystick format reads: axes, sliders, hats
// (hundredths of a degree, 0xFFFFFFFF centred) and buttons (0x80 pressed).
struct DIJOYSTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[32];
};
static_assert(sizeof(DIJOYSTATE) == 80, "DIJOYSTATE is 80 bytes");

struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize;  // bytes a GetDeviceState fills
    DWORD dwNumObjs;
    const void* rgodf;
};
// The predefined joystick format (DIJOYSTATE); the only one the layer knows.
extern const DIDATAFORMAT c_dfDIJoystick;

struct DIPROPHEADER {
    DWORD dwSize;        // size of the whole property record
    DWORD dwHeaderSize;  // 16
    DWORD dwObj;         // with DIPH_BYOFFSET: a DIJOFS_ offset
    DWORD dwHow;         // DIPH_DEVICE or DIPH_BYOFFSET
};
struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};
struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};
static_assert(sizeof(DIPROPHEADER) == 16 && sizeof(DIPROPDWORD) == 20 && sizeof(DIPROPRANGE) == 24,
              "property record sizes");

// Properties: an axis's reported range (DIPROPRANGE), dead zone and saturation
// (DIPROPDWORD, hundredths of a percent of the travel from the centre, 0..10000).
extern const GUID DIPROP_RANGE;
extern const GUID DIPROP_DEADZONE;
extern const GUID DIPROP_SATURATION;

extern const IID IID_IDirectInput7A;
extern const IID IID_IDirectInputDevice7A;

class IDirectInput7A;

// The axis settings of one axis; the defaults are DirectInput's.
struct DIAxisSettings {
    LONG Min = 0;
    LONG Max = 65535;
    DWORD DeadZone = 0;        // 0..10000
    DWORD Saturation = 10000;  // 0..10000
};

// One joystick, opened on a joystick of the device.
class IDirectInputDevice7A {
public:
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    HRESULT SetDataFormat(const DIDATAFORMAT* format);
    HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header);
    HRESULT Acquire();
    HRESULT Unacquire();
    HRESULT Poll();
    HRESULT GetDeviceState(DWORD size, LPVOID data);
    DWORD AddRef();
    DWORD Release();

    // Layer-internal state.
    IDirectInput7A* Owner = nullptr;
    DeviceJoystick* Joystick = nullptr;
    int32_t Instance = 0;  // the device's name for the joystick
    HWND Window = nullptr;
    DWORD CooperativeFlags = 0;
    const DIDATAFORMAT* Format = nullptr;
    bool Acquired = false;
    bool Lost = false;       // acquisition taken away or refused (focus, unplugged): reads report DIERR_INPUTLOST
    DIAxisSettings Axes[8];  // lX lY lZ lRx lRy lRz and the two sliders
    DWORD RefCount = 1;
};

// The DirectInput object: the device's joystick service runs while it lives.
class IDirectInput7A {
public:
    HRESULT EnumDevices(DWORD deviceType, LPDIENUMDEVICESCALLBACKA callback, LPVOID context, DWORD flags);
    HRESULT CreateDeviceEx(REFGUID instance, REFIID iid, LPVOID* device, IUnknown* outer);
    DWORD AddRef();
    DWORD Release();

    DWORD RefCount = 1;
};

HRESULT WINAPI DirectInputCreateEx(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* object, IUnknown* outer);

// Maps a raw device axis value (-32768..32767) through an axis's dead zone,
// saturation and range, the way a read reports it.
LONG DIMapAxis(int raw, const DIAxisSettings& axis);
