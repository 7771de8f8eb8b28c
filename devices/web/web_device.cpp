// The browser device: the display on the page's canvas (the picture put there
// whole, scaled and letterboxed by the page's style sheet), the page's events
// as window messages, the page's clock, message boxes as an overlay on the page.
// The program keeps its own loop: the pump gives the browser its turn through
// ASYNCIFY, so input, drawing and sound happen while the program waits there.
#include "device.h"

#include "resource.h"
#include "web_audio.h"
#include "web_input.h"

#include <emscripten.h>

#include <cstring>
#include <vector>

static bool DisplayOpen = false;
static int DisplayWidth = 0;
static int DisplayHeight = 0;
static std::vector<uint32_t> Picture;  // the canvas's pixels, RGBA bytes
static std::vector<uint8_t> Shown;     // the picture presented last, rows packed, in its own format
static DevicePixelFormat ShownFormat = DevicePixelsRgb565;
static bool ShownPending = false;   // presented since the canvas was last painted
static bool YieldedInWait = false;  // the browser had its turn in a frame wait since the last pump
static uint32_t Rgb565ToRgba[65536];
static uint32_t PaletteToRgba[256];
static bool InputStarted = false;

// Hands control to the browser and comes back as soon as it has run what is
// pending. A message posted to ourselves is not throttled the way a chain of
// zero-delay timeouts is (those wait 4 ms each after a few in a row), so the
// program keeps its 100 frames a second.
// clang-format off
EM_JS(void, WebYield, (), {
    Asyncify.handleSleep(function(wakeUp) {
        if (!Module.kelmarYield) {
            var channel = new MessageChannel();
            Module.kelmarYield = { channel: channel, wake: null };
            channel.port1.onmessage = function() {
                var wake = Module.kelmarYield.wake;
                Module.kelmarYield.wake = null;
                if (wake) wake();
            };
        }
        Module.kelmarYield.wake = wakeUp;
        Module.kelmarYield.channel.port2.postMessage(0);
    });
});
// clang-format on

// A file the program writes (F12's screen.bmp) stays in the page's file system
// and is offered as a download once the program has stopped rewriting it for a
// moment: the screenshot key held down writes it every frame, and one download
// of the last picture is what a player wants. A file written under a temporary
// name and renamed into place is offered under its final name.
// clang-format off
EM_JS(void, WebOfferWrittenFiles, (), {
    if (FS.kelmarOffers) return;
    FS.kelmarOffers = {};
    FS.kelmarDownload = function(path) {
        var data;
        try { data = FS.readFile(path); } catch (e) { return; }
        var link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
        link.download = path.substring(path.lastIndexOf('/') + 1);
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
    };
    var offer = function(path) {
        clearTimeout(FS.kelmarOffers[path]);
        FS.kelmarOffers[path] = setTimeout(function() {
            delete FS.kelmarOffers[path];
            FS.kelmarDownload(path);
        }, 500);
    };
    var write = FS.write, close = FS.close, rename = FS.rename;
    FS.write = function(stream) {
        stream.kelmarWritten = true;
        return write.apply(FS, arguments);
    };
    FS.close = function(stream) {
        var path = stream.path, written = stream.kelmarWritten;
        var result = close.apply(FS, arguments);
        if (written && path) offer(path);
        return result;
    };
    FS.rename = function(from, to) {
        var source = FS.lookupPath(from).path;
        var result = rename.apply(FS, arguments);
        if (source in FS.kelmarOffers) {
            clearTimeout(FS.kelmarOffers[source]);
            delete FS.kelmarOffers[source];
            offer(FS.lookupPath(to).path);
        }
        return result;
    };
});
// clang-format on

// clang-format off
EM_JS(int, WebHasCanvas, (), {
    return typeof document !== 'undefined' && !!document.getElementById('canvas');
});
// clang-format on

// clang-format off
EM_JS(void, WebSetCanvasSize, (int width, int height), {
    var canvas = document.getElementById('canvas');
    canvas.width = width;
    canvas.height = height;
    Module.kelmarCanvas = { context: canvas.getContext('2d', { alpha: false }), image: null };
});
// clang-format on

// The picture lies in the program's memory: the image wraps it without a copy,
// and is made again only when that memory has grown (and so moved). It is
// converted and put on the canvas once an animation frame, not once a present:
// the screen shows no more than that, the conversion is the dearest part of a
// present here, and each put costs the page's renderer a new canvas.
// clang-format off
EM_JS(void, WebPutPicture, (const uint32_t* rgba, int width, int height), {
    var view = Module.kelmarCanvas;
    if (!view.image || view.image.data.buffer !== HEAPU8.buffer || view.pointer !== rgba) {
        view.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
        view.pointer = rgba;
    }
    if (view.pending) return;
    view.pending = true;
    requestAnimationFrame(function() {
        view.pending = false;
        if (!Module._WebPaintPicture()) return;
        if (view.image.data.buffer !== HEAPU8.buffer)
            view.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, view.pointer, width * height * 4), width, height);
        view.context.putImageData(view.image, 0, 0);
    });
});
// clang-format on

// clang-format off
EM_JS(void, WebCountPresent, (), {
    Module.kelmarPresents = (Module.kelmarPresents || 0) + 1;
});
// clang-format on

// clang-format off
EM_JS(void, WebCanvasStyle, (int visible, int cursor), {
    var canvas = document.getElementById('canvas');
    if (!canvas) return;
    canvas.style.visibility = visible ? 'visible' : 'hidden';
    canvas.style.cursor = cursor ? 'default' : 'none';
});
// clang-format on

// clang-format off
EM_JS(void, WebSetPageIcon, (const uint32_t* rgba, int width, int height), {
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var context = canvas.getContext('2d');
    var image = context.createImageData(width, height);
    image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    context.putImageData(image, 0, 0);
    var link = document.querySelector('link[rel="icon"]') || document.createElement('link');
    link.rel = 'icon';
    link.href = canvas.toDataURL('image/png');
    document.head.appendChild(link);
});
// clang-format on

// The box stays on the page, over the game, until its button is pressed; the
// program goes on meanwhile (a page cannot hold its script while a person reads).
// clang-format off
EM_JS(void, WebShowMessage, (const char* text, const char* caption), {
    var body = UTF8ToString(text), title = UTF8ToString(caption);
    console.error(title + ': ' + body);
    if (typeof document === 'undefined') return;
    var box = document.getElementById('message');
    if (!box) return;
    document.getElementById('message-caption').textContent = title;
    document.getElementById('message-text').textContent = body;
    box.hidden = false;
});
// clang-format on

static bool WindowVisible = false;
static bool CursorVisible = true;

bool DeviceOpenDisplay()
{
    if (!WebHasCanvas())
        return false;
    WebOfferWrittenFiles();
    DisplayOpen = true;
    return true;
}

bool DeviceSetMode(HWND, int width, int height, int bpp)
{
    if (!DisplayOpen || width <= 0 || height <= 0 || (bpp != 8 && bpp != 16 && bpp != 32))
        return false;
    DisplayWidth = width;
    DisplayHeight = height;
    Picture.assign((size_t)width * height, 0xFF000000u);
    // 5-6-5 widened by repeating each channel's high bits, as the text blending reads it back.
    for (uint32_t v = 0; v < 65536; v++) {
        uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
        r = (r << 3) | (r >> 2);
        g = (g << 2) | (g >> 4);
        b = (b << 3) | (b >> 2);
        Rgb565ToRgba[v] = 0xFF000000u | b << 16 | g << 8 | r;
    }
    WebSetCanvasSize(width, height);
    Shown.assign((size_t)width * height * (bpp / 8), 0);
    ShownFormat = (DevicePixelFormat)(bpp / 8);
    ShownPending = false;
    WebPutPicture(Picture.data(), width, height);
    WebCanvasStyle(WindowVisible, CursorVisible);
    if (!InputStarted) {
        WebStartInput();
        InputStarted = true;
    }
    return true;
}

void DeviceCloseDisplay()
{
    DisplayOpen = false;
    DisplayWidth = DisplayHeight = 0;
    Picture.clear();
    Picture.shrink_to_fit();
    Shown.clear();
    Shown.shrink_to_fit();
    ShownPending = false;
}

// The picture shown last, converted into the canvas's pixels.
static void ConvertShown()
{
    uint32_t* out = Picture.data();
    size_t rowBytes = (size_t)DisplayWidth * ShownFormat;
    for (int y = 0; y < DisplayHeight; y++, out += DisplayWidth) {
        const uint8_t* row = Shown.data() + (size_t)y * rowBytes;
        switch (ShownFormat) {
        // A lookup a pixel: in WebAssembly this took half the time of an 8-wide vector conversion.
        case DevicePixelsRgb565: {
            const uint16_t* in = (const uint16_t*)row;
            for (int x = 0; x < DisplayWidth; x++)
                out[x] = Rgb565ToRgba[in[x]];
            break;
        }
        case DevicePixelsIndexed8:
            for (int x = 0; x < DisplayWidth; x++)
                out[x] = PaletteToRgba[row[x]];
            break;
        case DevicePixelsXrgb8888: {
            const uint32_t* in = (const uint32_t*)row;
            for (int x = 0; x < DisplayWidth; x++) {
                uint32_t v = in[x];
                out[x] = 0xFF000000u | (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
            }
            break;
        }
        }
    }
}

// Called by the page's animation frame: converts the picture presented since the last one;
// false when there is none (the canvas keeps what it shows).
extern "C" EMSCRIPTEN_KEEPALIVE int WebPaintPicture()
{
    if (!ShownPending || !DisplayOpen || Picture.empty())
        return 0;
    ShownPending = false;
    ConvertShown();
    return 1;
}

// Only a copy of the rows is taken here, in the game's frame; the conversion waits for the
// browser's next animation frame.
void DevicePresent(const DevicePicture& picture)
{
    if (!DisplayOpen || Picture.empty() || !picture.Pixels)
        return;
    if (picture.Width != DisplayWidth || picture.Height != DisplayHeight)
        return;
    if (picture.Format == DevicePixelsIndexed8) {
        for (int i = 0; i < 256; i++) {
            const PALETTEENTRY* e = picture.Palette ? &picture.Palette[i] : nullptr;
            PaletteToRgba[i] =
                e ? 0xFF000000u | (uint32_t)e->peBlue << 16 | (uint32_t)e->peGreen << 8 | e->peRed : 0xFF000000u;
        }
    }
    ShownFormat = picture.Format;
    size_t rowBytes = (size_t)DisplayWidth * picture.Format;
    Shown.resize(rowBytes * DisplayHeight);
    for (int y = 0; y < DisplayHeight; y++)
        memcpy(Shown.data() + (size_t)y * rowBytes, picture.Pixels + (size_t)y * picture.Pitch, rowBytes);
    ShownPending = true;
    WebCountPresent();
    WebPutPicture(Picture.data(), DisplayWidth, DisplayHeight);
}

void DeviceShowWindow(bool visible)
{
    WindowVisible = visible;
    if (DisplayOpen)
        WebCanvasStyle(WindowVisible, CursorVisible);
}

void DeviceSetIcon(HICON icon)
{
    if (!icon || !icon->Palette || !icon->Indices || !WebHasCanvas())
        return;
    std::vector<uint32_t> rgba((size_t)icon->Width * icon->Height);
    for (size_t i = 0; i < rgba.size(); i++) {
        uint32_t argb = icon->Palette[icon->Indices[i] & 15];
        rgba[i] = (argb & 0xFF00FF00u) | (argb >> 16 & 0xFF) | (argb & 0xFF) << 16;
    }
    WebSetPageIcon(rgba.data(), icon->Width, icon->Height);
}

void DeviceShowCursor(bool visible)
{
    CursorVisible = visible;
    if (DisplayOpen)
        WebCanvasStyle(WindowVisible, CursorVisible);
}

// A frame that gave the browser its turns in its wait does not yield again here: the round
// trip would come after the wait, and so lengthen the frame.
void DevicePumpEvents()
{
    if (!YieldedInWait)
        WebYield();
    YieldedInWait = false;
    WebAudioRunSilent();
    WebPostInput();
}

bool DeviceKeyDown(int virtualKey)
{
    return WebKeyDown(virtualKey);
}

bool DeviceHasFocus()
{
    return DisplayOpen && WebHasFocus();
}

DWORD DeviceTicks()
{
    return (DWORD)(uint64_t)emscripten_get_now();
}

// The page cannot sleep: it gives the browser its turns (painting, input, sound) while five
// milliseconds or more are left. A turn that paints the canvas can take several: with three
// left, enough frames overran their tick that headless Chromium showed 98.3-98.9 frames a
// second; with five, 99.5-99.8.
void DeviceSleepUntil(DWORD tick)
{
    while ((int32_t)(tick - DeviceTicks()) >= 5) {
        WebYield();
        WebAudioRunSilent();
        YieldedInWait = true;
    }
}

void DeviceMessageBox(const char* text, const char* caption)
{
    WebShowMessage(text ? text : "", caption ? caption : "");
}
