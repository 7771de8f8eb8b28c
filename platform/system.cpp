// Key state, the tick counters, message boxes, text formatting and the
// thread's last-error value.
#include "win32.h"

#include "codepage.h"
#include "device.h"
#include "pacer.h"
#include "taps.h"

#include <cstdarg>
#include <cstdio>
#include <string>

static DWORD LastError = ERROR_SUCCESS;

void SetLastError(DWORD error)
{
    LastError = error;
}

// Reading does not clear the value; it stays until the next SetLastError.
DWORD GetLastError()
{
    return LastError;
}

// Only the high bit (down now) is reported; the "pressed since the last call" bit is never set.
SHORT GetAsyncKeyState(int virtualKey)
{
    bool down = DeviceKeyDown(virtualKey);
    // The device is asked first, so a tap receives the real state and its answer replaces it.
    if (CurrentTaps().Key)
        down = CurrentTaps().Key(virtualKey, down);
    return down ? (SHORT)0x8000 : 0;
}

DWORD GetTickCount()
{
    // With power saving on, this clock comes from the pacer while timeGetTime stays on the device
    // clock, so the two can differ.
    return SavePowerOn() ? PacedTicks() : DeviceTicks();
}

DWORD timeGetTime()
{
    return DeviceTicks();
}

// The text also goes to standard error, so that a report reaches a terminal or a log
// even where no box can be shown.
int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT)
{
    // A null text is shown as empty and a null caption as "Error". The result is IDOK whatever
    // buttons the caller asked for.
    std::string utf8Text = Cp1251ToUtf8(text ? text : "");
    std::string utf8Caption = Cp1251ToUtf8(caption ? caption : "Error");
    fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    fflush(stderr);
    DeviceMessageBox(utf8Text.c_str(), utf8Caption.c_str());
    return IDOK;
}

// wsprintfA writes at most 1024 bytes, the terminating zero included.
static const int MaxFormatted = 1024;

struct FormatOutput {
    char* Buffer;
    int Length;

    // Characters past the limit are dropped and Length stops at 1023, which leaves room for the
    // terminating zero.
    void Put(char c)
    {
        if (Length < MaxFormatted - 1)
            Buffer[Length++] = c;
    }
    void Pad(int count, char c)
    {
        for (int i = 0; i < count; i++)
            Put(c);
    }
};

int wsprintfA(LPSTR buffer, LPCSTR format, ...)
{
    if (!buffer)
        return 0;
    FormatOutput out{buffer, 0};
    va_list args;
    va_start(args, format);
    for (const char* p = format ? format : ""; *p; p++) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        p++;
        bool left = false, zero = false, prefix = false;
        for (;; p++) {
            if (*p == '-')
                left = true;
            else if (*p == '0')
                zero = true;
            else if (*p == '#')
                prefix = true;
            else
                break;
        }
        // A precision of -1 means none was given; a lone dot means 0. Digits stop counting once
        // the number reaches 1024, so it stays below 10240 and cannot overflow, yet still exceeds
        // the buffer.
        int width = 0, precision = -1;
        for (; *p >= '0' && *p <= '9'; p++)
            if (width < MaxFormatted)
                width = width * 10 + (*p - '0');
        if (*p == '.') {
            precision = 0;
            p++;
            for (; *p >= '0' && *p <= '9'; p++)
                if (precision < MaxFormatted)
                    precision = precision * 10 + (*p - '0');
        }
        while (*p == 'l' || *p == 'h')
            p++;  // ints and longs are both 32 bits here
        // A format that ends inside a conversion ends the output here; going on would step p past
        // the terminating zero.
        if (!*p)
            break;

        // Holds a number's digits, lowest first, or the one character of %c. A 32-bit value needs
        // at most 10 digits.
        char digits[16];
        int count = 0;
        const char* sign = "";
        const char* text = nullptr;
        int textLength = 0;
        switch (*p) {
        case 's': {
            text = va_arg(args, const char*);
            if (!text)
                text = "(null)";
            // The precision caps the characters taken: %.3s of "abcdef" gives "abc".
            while (text[textLength] && (precision < 0 || textLength < precision))
                textLength++;
            break;
        }
        case 'c':
            digits[0] = (char)va_arg(args, int);
            text = digits;
            textLength = 1;
            break;
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X': {
            uint32_t value;
            if (*p == 'd' || *p == 'i') {
                int32_t v = va_arg(args, int32_t);
                // Negated as unsigned, because -2147483648 has no positive int32_t.
                value = v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
                if (v < 0)
                    sign = "-";
            } else {
                value = va_arg(args, uint32_t);
            }
            unsigned base = (*p == 'x' || *p == 'X') ? 16 : 10;
            const char* set = *p == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
            // Runs at least once, so zero still gives one digit.
            do {
                digits[count++] = set[value % base];
                value /= base;
            } while (value);
            if (prefix && base == 16)
                sign = *p == 'X' ? "0X" : "0x";
            break;
        }
        default:
            out.Put(*p);  // an unknown conversion stands for itself, as does %%
            continue;
        }

        // From here a non-null text marks %s and %c, which take no sign or zeros. For %5.3d and
        // -7, count is 1, zeros 2 and body 4, so fill is 1 and the result is " -007".
        int signLength = (int)std::char_traits<char>::length(sign);
        int zeros = text ? 0 : (precision > count ? precision - count : 0);
        int body = text ? textLength : signLength + zeros + count;
        int fill = width > body ? width - body : 0;
        // Zero padding goes between the sign or prefix and the digits, so it moves from fill to
        // zeros: %#06x of 26 gives "0x001a". A minus flag or a precision turns it off.
        if (!text && zero && !left && precision < 0) {
            zeros += fill;
            fill = 0;
        }
        if (!left)
            out.Pad(fill, ' ');
        if (text) {
            for (int i = 0; i < textLength; i++)
                out.Put(text[i]);
        } else {
            for (const char* s = sign; *s; s++)
                out.Put(*s);
            out.Pad(zeros, '0');
            // The digits were stored lowest first, so they are written from the end.
            while (count > 0)
                out.Put(digits[--count]);
        }
        if (left)
            out.Pad(fill, ' ');
    }
    va_end(args);
    buffer[out.Length] = 0;
    return out.Length;
}
