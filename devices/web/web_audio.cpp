// Web Audio as the device's audio output. Browsers start a page's sound only
// after a key press or click on it, so the output opens at once (the context
// waits, suspended) and the mixer is pulled silently in time until then. The
// browser pulls from the page's own thread, while the program waits in the pump.
#include "device.h"
#include "web_audio.h"

#include <emscripten.h>

static void (*AudioMix)(int16_t* out, int frames) = nullptr;
static int AudioRate = 0;
static double SilentSince = 0;   // page clock (ms) up to which the silent pulls have mixed
static double SilentFrames = 0;  // frames due but not yet mixed (fraction kept)
const int MaxPullFrames = 4096;
static int16_t PullBuffer[MaxPullFrames * 2];

// Makes the context and the node that pulls; both start on the first key press, click or touch.
// clang-format off
EM_JS(int, WebAudioCreate, (), {
    var Context = typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext);
    if (!Context) return 0;
    var context;
    try { context = new Context(); } catch (e) { return 0; }
    var node = context.createScriptProcessor(2048, 0, 2);
    node.onaudioprocess = function(event) {
        var left = event.outputBuffer.getChannelData(0), right = event.outputBuffer.getChannelData(1);
        var samples = _WebAudioPull(left.length) >> 1;
        for (var i = 0; i < left.length; i++) {
            left[i] = HEAP16[samples + 2 * i] / 32768;
            right[i] = HEAP16[samples + 2 * i + 1] / 32768;
        }
    };
    node.connect(context.destination);
    var start = function() { if (context.state === 'suspended') context.resume(); };
    ['keydown', 'mousedown', 'touchstart'].forEach(function(name) { window.addEventListener(name, start, true); });
    Module.kelmarAudio = { context: context, node: node, start: start };
    return context.sampleRate;
});
// clang-format on

// clang-format off
EM_JS(int, WebAudioPlaying, (), {
    return Module.kelmarAudio && Module.kelmarAudio.context.state === 'running' ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(void, WebAudioClose, (), {
    var audio = Module.kelmarAudio;
    if (!audio) return;
    ['keydown', 'mousedown', 'touchstart'].forEach(function(name) { window.removeEventListener(name, audio.start, true); });
    audio.node.onaudioprocess = null;
    audio.node.disconnect();
    audio.context.close();
    Module.kelmarAudio = null;
});
// clang-format on

// Called by the page's audio node: mixes frames (at most MaxPullFrames) and returns where they are.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* WebAudioPull(int frames)
{
    if (frames > MaxPullFrames)
        frames = MaxPullFrames;
    if (AudioMix)
        AudioMix(PullBuffer, frames);
    else
        for (int i = 0; i < frames * 2; i++)
            PullBuffer[i] = 0;
    return PullBuffer;
}

bool DeviceOpenAudio(int* rate, void (*mix)(int16_t* out, int frames))
{
    if (AudioMix || !mix)
        return false;
    int contextRate = WebAudioCreate();
    if (contextRate <= 0)
        return false;
    AudioMix = mix;
    AudioRate = contextRate;
    SilentSince = emscripten_get_now();
    SilentFrames = 0;
    *rate = contextRate;
    return true;
}

void DeviceCloseAudio()
{
    if (!AudioMix)
        return;
    WebAudioClose();
    AudioMix = nullptr;
    AudioRate = 0;
}

void WebAudioRunSilent()
{
    if (!AudioMix)
        return;
    double now = emscripten_get_now();
    if (WebAudioPlaying()) {
        SilentSince = now;
        return;
    }
    SilentFrames += (now - SilentSince) * AudioRate / 1000;
    SilentSince = now;
    // A page kept in the background for long only mixes the last stretch.
    if (SilentFrames > AudioRate)
        SilentFrames = AudioRate;
    while (SilentFrames >= 1) {
        int frames = SilentFrames < MaxPullFrames ? (int)SilentFrames : MaxPullFrames;
        AudioMix(PullBuffer, frames);
        SilentFrames -= frames;
    }
}
