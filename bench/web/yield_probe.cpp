// The measurement that chose the browser device's yield: a loop shaped like the
// game's (a busy wait of 10 ms on a millisecond clock, then a yield to the
// browser) run for 2 seconds with each way of yielding. Prints frames a second.
#include <emscripten.h>

#include <cstdio>

// A zero-delay timeout: browsers hold it back to 4 ms once a few are chained.
// clang-format off
EM_JS(void, YieldThroughTimeout, (), {
    Asyncify.handleSleep(function(wakeUp) { setTimeout(wakeUp, 0); });
});
// clang-format on

// A message posted to ourselves, as the browser device yields.
// clang-format off
EM_JS(void, YieldThroughMessage, (), {
    Asyncify.handleSleep(function(wakeUp) {
        if (!Module.probeChannel) {
            Module.probeChannel = new MessageChannel();
            Module.probeChannel.port1.onmessage = function() { Module.probeWake(); };
        }
        Module.probeWake = wakeUp;
        Module.probeChannel.port2.postMessage(0);
    });
});
// clang-format on

static double Rate(void (*yield)())
{
    const double Seconds = 2;
    double start = emscripten_get_now();
    int frames = 0;
    while (emscripten_get_now() - start < Seconds * 1000) {
        unsigned t0 = (unsigned)emscripten_get_now();
        while ((unsigned)emscripten_get_now() - t0 < 10) {
        }
        yield();
        frames++;
    }
    return frames / Seconds;
}

int main()
{
    printf("timeout %.1f\n", Rate(YieldThroughTimeout));
    printf("message %.1f\n", Rate(YieldThroughMessage));
    EM_ASM({ document.title = 'done'; });
    return 0;
}
