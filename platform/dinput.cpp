// DirectInput 7 on the device's joysticks: DirectInput's ranges, dead zones,
// saturation, acquisition and results over the raw axes, hats and buttons.
#include "dinput.h"

#include "device.h"
#include "fault.h"
#include "taps.h"
#include "win32.h"

#include <cstdio>
#include <cstring>
#include <vector>

// Backs a COM-style joystick interface with calls to the device layer. DirectInputCreateEx starts
// the joystick service and hands out the root object; EnumDevices packs each joystick's instance
// number into a GUID, and CreateDeviceEx unpacks it to open that joystick. A data format has to be
// set before Acquire or GetDeviceState succeeds, and it cannot be changed while acquired. Acquired
// and Lost are the state shared by Acquire, Unacquire, Poll and GetDeviceState: losing the device
// or the focus turns Acquired into Lost, which lasts until a new Acquire succeeds or Unacquire
// clears it. A device holds a reference on its root object, so the service outlasts every open
// joystick.
const DIDATAFORMAT c_dfDIJoystick = {24, 16, DIDF_ABSAXIS, sizeof(DIJOYSTATE), 0, nullptr};

const GUID DIPROP_RANGE = {0x4B4C0004, 0x4449, 0x5052, {'R', 'A', 'N', 'G', 'E', 0, 0, 0}};
const GUID DIPROP_DEADZONE = {0x4B4C0005, 0x4449, 0x5052, {'D', 'E', 'A', 'D', 'Z', 'O', 'N', 'E'}};
const GUID DIPROP_SATURATION = {0x4B4C0006, 0x4449, 0x5052, {'S', 'A', 'T', 'U', 'R', 'A', 'T', 'E'}};
const IID IID_IDirectInput7A = {0x4B4C0700, 0x4449, 0x0007, {'D', 'I', 'N', 'P', 'U', 'T', '7', 'A'}};
const IID IID_IDirectInputDevice7A = {0x4B4C0701, 0x4449, 0x0007, {'D', 'I', 'D', 'E', 'V', '7', 'A', 0}};

// Instance GUIDs: Data1 holds the device's instance of the joystick.
static const uint16_t GuidMarker = 0x4A59;
static const uint16_t GuidKindDevice = 1;
static const uint8_t GuidTail[8] = {'J', 'O', 'Y', 'S', 'T', 'I', 'C', 'K'};

// CreateDeviceEx reverses this packing: it checks Data2, Data3 and Data4 against the same
// constants and casts Data1 back to the instance number, so both sides have to change together.
static GUID MakeInstanceGuid(int32_t instance)
{
    GUID guid;
    guid.Data1 = (uint32_t)instance;
    guid.Data2 = GuidMarker;
    guid.Data3 = GuidKindDevice;
    memcpy(guid.Data4, GuidTail, sizeof GuidTail);
    return guid;
}

static bool SameGuid(const GUID& a, const GUID& b)
{
    return memcmp(&a, &b, sizeof(GUID)) == 0;
}

static void CopyName(CHAR* target, const char* name)
{
    // 260 is the size of the name arrays in DIDEVICEINSTANCEA; a longer name is cut to 259
    // characters and still terminated.
    snprintf(target, 260, "%s", name);
}

// Example with range -1000..1000, dead zone 1000 and saturation 9000: raw 16384 gives deflection
// 163840000, between the limits 32767000 and 294903000, so the offset is 131073000 * 1000 /
// 262136000 = 500 and the result is 500.
LONG DIMapAxis(int raw, const DIAxisSettings& axis)
{
    if (raw < -32768)
        raw = -32768;
    if (raw > 32767)
        raw = 32767;
    // The subtraction is done in 64 bits because Max - Min can exceed a LONG. With the default
    // range 0..65535 the centre is 32767, leaving 32767 steps below it and 32768 above, hence a
    // separate span for each side.
    int64_t centre = axis.Min + ((int64_t)axis.Max - axis.Min) / 2;
    int64_t span = raw < 0 ? centre - axis.Min : axis.Max - centre;
    // Deflection as a share of the half travel on that side, compared in 1/10000 units.
    int64_t half = raw < 0 ? 32768 : 32767;
    int64_t deflection = (raw < 0 ? -(int64_t)raw : raw) * 10000;
    int64_t deadZone = (int64_t)axis.DeadZone * half;
    int64_t saturation = (int64_t)axis.Saturation * half;
    // The dead zone is tested before saturation, so it wins when the two overlap. Past both tests
    // the deflection lies strictly between them, which keeps the divisor below positive.
    if (deflection <= deadZone)
        return (LONG)centre;
    if (deflection >= saturation)
        return raw < 0 ? axis.Min : axis.Max;
    int64_t offset = (deflection - deadZone) * span / (saturation - deadZone);
    return (LONG)(raw < 0 ? centre - offset : centre + offset);
}

HRESULT WINAPI DirectInputCreateEx(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* object, IUnknown* outer)
{
    if (object == nullptr)
        return DIERR_INVALIDPARAM;
    *object = nullptr;
    if (outer != nullptr)
        return DIERR_NOAGGREGATION;
    if (instance == nullptr)
        return DIERR_INVALIDPARAM;
    if (version > DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (version < DIRECTINPUT_VERSION)
        return DIERR_BETADIRECTINPUTVERSION;
    if (!SameGuid(iid, IID_IDirectInput7A))
        return DIERR_NOINTERFACE;
    if (FaultFires("dinput.DirectInputCreateEx"))
        return DIERR_GENERIC;
    // The service is started as the last step that can be refused, so the earlier returns have
    // nothing to undo. The matching stop is in the object's final Release.
    if (!DeviceStartJoysticks())
        return DIERR_GENERIC;
    *object = new IDirectInput7A;
    return DI_OK;
}

DWORD IDirectInput7A::AddRef()
{
    return ++RefCount;
}

DWORD IDirectInput7A::Release()
{
    // The count is kept in a local because the object may be deleted before the return.
    DWORD left = --RefCount;
    if (left == 0) {
        DeviceStopJoysticks();
        delete this;
    }
    return left;
}

HRESULT IDirectInput7A::EnumDevices(DWORD deviceType, LPDIENUMDEVICESCALLBACKA callback, LPVOID context, DWORD flags)
{
    // Types below DIDEVTYPE_JOYSTICK pass this check but match no device, so they end as a
    // successful enumeration without callbacks.
    if (callback == nullptr || (flags & ~DIEDFL_ATTACHEDONLY) != 0 || deviceType > DIDEVTYPE_JOYSTICK)
        return DIERR_INVALIDPARAM;
    if (FaultFires("dinput.EnumDevices"))
        return DIERR_GENERIC;
    // Only joysticks exist here; every one the layer knows is attached.
    if ((deviceType != 0 && deviceType != DIDEVTYPE_JOYSTICK) || CurrentTaps().HideJoysticks)
        return DI_OK;

    // The list is taken before the first callback, which may change the devices.
    std::vector<DeviceJoystickInfo> attached(16);
    // The returned count can exceed the room offered, which is how a list of more than 16 is
    // noticed and fetched again at full size.
    int count = DeviceListJoysticks(attached.data(), (int)attached.size());
    if (count > (int)attached.size()) {
        attached.resize(count);
        count = DeviceListJoysticks(attached.data(), count);
    }
    std::vector<DIDEVICEINSTANCEA> found;
    DIDEVICEINSTANCEA entry;
    // Clearing the record once leaves guidFFDriver zero for each joystick; the loop overwrites
    // just the fields that differ.
    memset(&entry, 0, sizeof entry);
    entry.dwSize = sizeof entry;
    entry.dwDevType = DIDEVTYPE_JOYSTICK | (DIDEVTYPEJOYSTICK_TRADITIONAL << 8);
    entry.wUsagePage = 0x01;  // generic desktop controls
    entry.wUsage = 0x04;      // joystick
    // The second bound matters when joysticks were added between the two listings and the count
    // again exceeds the vector.
    for (int i = 0; i < count && i < (int)attached.size(); i++) {
        entry.guidInstance = MakeInstanceGuid(attached[i].Instance);
        static_assert(sizeof attached[i].Product == sizeof(GUID), "16-byte GUIDs");
        memcpy(&entry.guidProduct, attached[i].Product, sizeof(GUID));
        CopyName(entry.tszInstanceName, attached[i].Name);
        CopyName(entry.tszProductName, attached[i].Name);
        found.push_back(entry);
    }
    for (const DIDEVICEINSTANCEA& device : found) {
        if (callback(&device, context) == DIENUM_STOP)
            break;
    }
    return DI_OK;
}

HRESULT IDirectInput7A::CreateDeviceEx(REFGUID instance, REFIID iid, LPVOID* device, IUnknown* outer)
{
    if (device == nullptr)
        return DIERR_INVALIDPARAM;
    *device = nullptr;
    if (outer != nullptr)
        return DIERR_NOAGGREGATION;
    if (!SameGuid(iid, IID_IDirectInputDevice7A))
        return DIERR_NOINTERFACE;
    // Rejects GUIDs that MakeInstanceGuid did not shape, before Data1 is taken for an instance
    // number.
    if (instance.Data2 != GuidMarker || memcmp(instance.Data4, GuidTail, sizeof GuidTail) != 0)
        return DIERR_DEVICENOTREG;
    if (FaultFires("dinput.CreateDeviceEx"))
        return DIERR_GENERIC;

    if (instance.Data3 != GuidKindDevice)
        return DIERR_DEVICENOTREG;
    bool attached = false;
    // The attached flag separates the two failures: a joystick that is present but could not be
    // opened gives DIERR_GENERIC, an absent one DIERR_DEVICENOTREG.
    DeviceJoystick* joystick = DeviceOpenJoystick((int32_t)instance.Data1, &attached);
    if (joystick == nullptr)
        return attached ? DIERR_GENERIC : DIERR_DEVICENOTREG;

    IDirectInputDevice7A* created = new IDirectInputDevice7A;
    created->Owner = this;
    // This reference is given back in the device's final Release; the caller may therefore release
    // the root object first.
    AddRef();
    created->Joystick = joystick;
    created->Instance = (int32_t)instance.Data1;
    *device = created;
    return DI_OK;
}

DWORD IDirectInputDevice7A::AddRef()
{
    return ++RefCount;
}

DWORD IDirectInputDevice7A::Release()
{
    DWORD left = --RefCount;
    if (left == 0) {
        // The joystick is closed before the owner is released, since that release may be the last
        // one and stop the joystick service.
        DeviceCloseJoystick(Joystick);
        Owner->Release();
        delete this;
    }
    return left;
}

// The number of axes of DIJOYSTATE the device has (lX lY lZ lRx lRy lRz, sliders).
static int AxisCount(const IDirectInputDevice7A* device)
{
    DeviceJoystickState state;
    DeviceReadJoystick(device->Joystick, &state);
    // Clamped to 0..8 so that SetProperty can use the result to index Axes.
    return state.AxisCount < 0 ? 0 : state.AxisCount > 8 ? 8 : state.AxisCount;
}

HRESULT IDirectInputDevice7A::SetCooperativeLevel(HWND window, DWORD flags)
{
    bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
    bool foreground = (flags & DISCL_FOREGROUND) != 0;
    // Exactly one flag of each pair is required: both or neither makes the two sides equal.
    // EXCLUSIVE with FOREGROUND (5) passes, while EXCLUSIVE with NONEXCLUSIVE (3) is refused.
    if (exclusive == ((flags & DISCL_NONEXCLUSIVE) != 0) || foreground == ((flags & DISCL_BACKGROUND) != 0)
        || (flags & ~(DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND)) != 0)
        return DIERR_INVALIDPARAM;
    if (window == nullptr || !IsWindow(window))
        return E_HANDLE;
    if (FaultFires("dinput.SetCooperativeLevel"))
        return DIERR_GENERIC;
    Window = window;
    CooperativeFlags = flags;
    return DI_OK;
}

HRESULT IDirectInputDevice7A::SetDataFormat(const DIDATAFORMAT* format)
{
    if (format == nullptr)
        return DIERR_INVALIDPARAM;
    if (Acquired)
        return DIERR_ACQUIRED;
    // Compared by address, so a copy of the predefined format with equal contents is refused too.
    if (format != &c_dfDIJoystick)
        return DIERR_UNSUPPORTED;
    if (FaultFires("dinput.SetDataFormat"))
        return DIERR_GENERIC;
    Format = format;
    return DI_OK;
}

HRESULT IDirectInputDevice7A::SetProperty(REFGUID property, const DIPROPHEADER* header)
{
    if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER))
        return DIERR_INVALIDPARAM;
    bool range = SameGuid(property, DIPROP_RANGE);
    bool deadZone = SameGuid(property, DIPROP_DEADZONE);
    bool saturation = SameGuid(property, DIPROP_SATURATION);
    if (!range && !deadZone && !saturation)
        return DIERR_UNSUPPORTED;
    // The size has to fit the property, 24 bytes for a range and 20 for the others; the casts
    // below rely on it to read past the header.
    if (header->dwSize != (range ? sizeof(DIPROPRANGE) : sizeof(DIPROPDWORD)))
        return DIERR_INVALIDPARAM;

    int first = 0;
    int last = AxisCount(this) - 1;
    if (header->dwHow == DIPH_BYOFFSET) {
        DWORD offset = header->dwObj;
        // Offsets count as DIJOYSTATE fields, so they mean nothing until a format is set. Offset 8
        // selects Axes[2], which is lZ; hats and buttons lie beyond the last axis and are not
        // found.
        if (Format == nullptr || offset % 4 != 0 || (int)(offset / 4) > last)
            return DIERR_OBJECTNOTFOUND;
        first = last = (int)(offset / 4);
    } else if (header->dwHow != DIPH_DEVICE || header->dwObj != 0) {
        return DIERR_INVALIDPARAM;
    }

    LONG lMin = 0, lMax = 0;
    DWORD value = 0;
    if (range) {
        const DIPROPRANGE* record = reinterpret_cast<const DIPROPRANGE*>(header);
        lMin = record->lMin;
        lMax = record->lMax;
        if (lMin > lMax)
            return DIERR_INVALIDPARAM;
    } else {
        value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        if (value > 10000)
            return DIERR_INVALIDPARAM;
    }
    if (FaultFires("dinput.SetProperty"))
        return DIERR_GENERIC;
    // Nothing is stored until every check has passed, so a refused call leaves all axes as they
    // were. A device without axes has last at -1 and the loop does not run.
    for (int i = first; i <= last; i++) {
        if (range) {
            Axes[i].Min = lMin;
            Axes[i].Max = lMax;
        } else if (deadZone) {
            Axes[i].DeadZone = value;
        } else {
            Axes[i].Saturation = value;
        }
    }
    return DI_OK;
}

// Whether the device can be read now: attached, and its window in front when it asked for that.
static bool DeviceReachable(const IDirectInputDevice7A* device)
{
    if (!DeviceJoystickAttached(device->Joystick))
        return false;
    // The focus counts only with DISCL_FOREGROUND; a device whose cooperative level was never set
    // has flags 0 and is treated as background.
    return (device->CooperativeFlags & DISCL_FOREGROUND) == 0 || DeviceHasFocus();
}

HRESULT IDirectInputDevice7A::Acquire()
{
    if (Format == nullptr)
        return DIERR_INVALIDPARAM;
    if (Acquired)
        return DI_NOEFFECT;
    // Refused for now: reads report the loss, so that a caller that acquires again on
    // DIERR_INPUTLOST gets the device once it can be had (the window in front, say).
    if (!DeviceJoystickAttached(Joystick)) {
        Lost = true;
        return DIERR_INPUTLOST;
    }
    // Attachment was already tested above to give its own result, so what normally fails here is
    // the focus.
    if (!DeviceReachable(this) || FaultFires("dinput.Acquire")) {
        Lost = true;
        return DIERR_OTHERAPPHASPRIO;
    }
    Acquired = true;
    Lost = false;
    return DI_OK;
}

HRESULT IDirectInputDevice7A::Unacquire()
{
    // A lost device is not a no-op: clearing Lost makes later reads report DIERR_NOTACQUIRED
    // instead of DIERR_INPUTLOST.
    if (!Acquired && !Lost)
        return DI_NOEFFECT;
    Acquired = false;
    Lost = false;
    return DI_OK;
}

// Takes the acquisition away when the device went out of reach; false then.
static bool KeepAcquisition(IDirectInputDevice7A* device)
{
    // The update comes first so that the reachability test, and the state GetDeviceState reads
    // afterwards, follow it.
    DeviceUpdateJoysticks();
    if (DeviceReachable(device))
        return true;
    device->Acquired = false;
    device->Lost = true;
    return false;
}

HRESULT IDirectInputDevice7A::Poll()
{
    // Lost is tested before Acquired because a lost device is also not acquired, and the caller
    // needs to tell the two apart.
    if (Lost)
        return DIERR_INPUTLOST;
    if (!Acquired)
        return DIERR_NOTACQUIRED;
    return KeepAcquisition(this) ? DI_OK : DIERR_INPUTLOST;
}

HRESULT IDirectInputDevice7A::GetDeviceState(DWORD size, LPVOID data)
{
    if (data == nullptr || Format == nullptr || size != Format->dwDataSize)
        return DIERR_INVALIDPARAM;
    if (FaultFires("dinput.GetDeviceState"))
        return DIERR_GENERIC;
    // A simulated loss sets the same flags as KeepAcquisition, so the caller has to recover
    // through Acquire as after a real one.
    if (Acquired && FaultFires("dinput.GetDeviceState.inputlost")) {
        Acquired = false;
        Lost = true;
    }
    // A device whose acquisition was taken away keeps reporting the loss until it
    // is acquired again, so a caller that re-acquires only on DIERR_INPUTLOST recovers.
    if (Lost)
        return DIERR_INPUTLOST;
    if (!Acquired)
        return DIERR_NOTACQUIRED;
    if (!KeepAcquisition(this))
        return DIERR_INPUTLOST;

    DIJOYSTATE state;
    memset(&state, 0, sizeof state);
    // Hats the device lacks must read as centred; the zero left by memset would mean pointing up.
    for (DWORD& pov : state.rgdwPOV)
        pov = 0xFFFFFFFFu;
    DeviceJoystickState raw;
    DeviceReadJoystick(Joystick, &raw);
    // The order matches Axes and the DIJOFS_ offsets, so index i names the same axis in settings,
    // raw data and result.
    LONG* axes[8] = {&state.lX,  &state.lY,  &state.lZ,           &state.lRx,
                     &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
    // Calibrated values are reported as they come, bypassing the range, dead zone and saturation
    // set through SetProperty.
    for (int i = 0; i < raw.AxisCount && i < 8; i++)
        *axes[i] = raw.Calibrated ? (LONG)raw.Axes[i] : DIMapAxis(raw.Axes[i], Axes[i]);
    for (int i = 0; i < raw.HatCount && i < 4; i++) {
        // Indexed by four direction bits: 1 up, 2 right, 4 down, 8 left. Up with right is 3 and
        // gives 4500; opposite directions such as 5, or three at once, read as centred.
        static const DWORD directions[16] = {
            0xFFFFFFFFu, 0,     9000,        4500,        18000, 0xFFFFFFFFu, 13500,       0xFFFFFFFFu,
            27000,       31500, 0xFFFFFFFFu, 0xFFFFFFFFu, 22500, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        state.rgdwPOV[i] = directions[raw.Hats[i] & 15];
    }
    for (int i = 0; i < raw.ButtonCount && i < 32; i++)
        state.rgbButtons[i] = raw.Buttons[i] ? 0x80 : 0;
    // The tap sees lX, lY and the buttons packed one per bit, and whatever it leaves in the
    // reading replaces them; the other axes and the hats stay untouched.
    if (CurrentTaps().Joystick) {
        JoystickReading reading = {state.lX, state.lY, 0};
        for (int i = 0; i < 32; i++)
            reading.Buttons |= (state.rgbButtons[i] & 0x80) ? 1u << i : 0;
        CurrentTaps().Joystick(&reading);
        state.lX = reading.X;
        state.lY = reading.Y;
        for (int i = 0; i < 32; i++)
            state.rgbButtons[i] = (reading.Buttons >> i) & 1 ? 0x80 : 0;
    }
    // The caller's memory is written only here, so a failed call leaves it unchanged. The size
    // check at the top guarantees room for the whole structure.
    memcpy(data, &state, sizeof state);
    return DI_OK;
}
