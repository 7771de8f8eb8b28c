// The page's entry: its options come from the address's query string and go
// through the same option rows and demo code as the desktop program's; a demo
// named there is fetched, or one dropped on the page taken, before the game
// starts. Then the program's own entry routine does everything, and the page
// is told when it has ended.
#include "demo_playback.h"
#include "demo_record.h"
#include "frame_runner.h"
#include "input_script.h"
#include "options.h"
#include "pacer.h"
#include "trace_file.h"
#include "web/web_options.h"

#include "sound/sound_effects.h"
#include "win32.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static std::string PlaybackSource;
static std::string RecordPath;
static std::string TracePath;
static bool SoundEffects = false;

static const OptionRow Options[] = {
    {"--playback", "URL", "play the demo at URL (or NAME, a file beside the page)", &PlaybackSource, nullptr},
    {"--record", "FILE", "record a demo, offered as FILE (demo.txt) when the game ends or the page is left",
     &RecordPath, nullptr},
    {"--trace", "FILE", "write the game's state after every frame, offered as FILE (trace.jsonl) at the end",
     &TracePath, nullptr},
    {"--sound-effects", nullptr, "play the game's sound effects (once a key was pressed on the page)", nullptr,
     &SoundEffects},
};
static const int OptionCount = (int)(sizeof Options / sizeof Options[0]);

static const char PageUsage[] = "The page takes ?playback=URL (or NAME, a demo beside the page), ?record, ?trace\n"
                                "(?record=FILE, ?trace=FILE name what they offer) and ?sound-effects, joined by &.";

// The query string's keys as options, NUL-separated: "?a=b&c" is "--a=b", "--c".
// clang-format off
EM_JS(char*, WebQueryArguments, (int* size), {
    var parts = [];
    new URLSearchParams(location.search).forEach(function(value, key) {
        parts.push(value === "" ? '--' + key : '--' + key + '=' + value);
    });
    var bytes = new TextEncoder().encode(parts.join(String.fromCharCode(0)));
    var text = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, text);
    HEAPU8[text + bytes.length] = 0;
    HEAP32[size >> 2] = parts.length ? bytes.length + 1 : 0;
    return text;
});
// clang-format on

// Shows why the game does not start, on the page itself, as text.
// clang-format off
EM_JS(void, WebShowFailure, (const char* text), {
    var body = UTF8ToString(text);
    console.error(body);
    Module.kelmarFail(body);
});
// clang-format on

// The line under the picture while the game starts, and what the page records the times of.
// clang-format off
EM_JS(void, WebGameStarting, (const char* hint), {
    Module.kelmarHint(UTF8ToString(hint));
    var times = Module.kelmarTimes;
    times.started = performance.now();
    var watch = function() {
        if (Module.kelmarPresents) times.firstFrame = performance.now();
        else requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
});
// clang-format on

// Fetches the demo at the address (resolved against the page's), http(s) only and the
// browser's same-origin and CORS rules deciding, up to limit bytes. Returns 1 with its
// bytes in *data, or 0 with the reason there instead; *data is the caller's to free.
// clang-format off
EM_JS(int, WebFetchDemo, (const char* source, double limit, char** data, int* size), {
    return Asyncify.handleSleep(function(wakeUp) {
        var given = UTF8ToString(source);
        var done = function(ok, bytes) {
            var buffer = _malloc(bytes.length + 1);
            HEAPU8.set(bytes, buffer);
            HEAPU8[buffer + bytes.length] = 0;
            HEAP32[data >> 2] = buffer;
            HEAP32[size >> 2] = bytes.length;
            wakeUp(ok ? 1 : 0);
        };
        var fail = function(reason) { done(false, new TextEncoder().encode('cannot fetch the demo ' + given + ': ' + reason)); };
        var url;
        try {
            url = new URL(given, document.baseURI);
        } catch (e) {
            fail('it is no address');
            return;
        }
        if (url.protocol !== 'http:' && url.protocol !== 'https:') {
            fail('only http and https addresses are fetched, not ' + url.protocol);
            return;
        }
        var tooLarge = 'the input script ' + given + ' is larger than ' + (limit / 1048576) + ' MiB';
        var times = Module.kelmarTimes;
        times.fetchStart = performance.now();
        document.getElementById("status").textContent = "Fetching the demo " + given + "…";
        var controller = new AbortController();
        fetch(url.href, { credentials: 'same-origin', signal: controller.signal }).then(function(response) {
            if (!response.ok)
                throw { reason: 'the server answered ' + response.status + (response.statusText ? ' ' + response.statusText : "") };
            if (Number(response.headers.get('Content-Length')) > limit) throw { reason: tooLarge, whole: true };
            var reader = response.body.getReader(), parts = [], total = 0;
            var next = function() {
                return reader.read().then(function(step) {
                    if (step.done) return;
                    total += step.value.length;
                    if (total > limit) {
                        controller.abort();
                        throw { reason: tooLarge, whole: true };
                    }
                    parts.push(step.value);
                    return next();
                });
            };
            return next().then(function() {
                var bytes = new Uint8Array(total), at = 0;
                parts.forEach(function(part) { bytes.set(part, at); at += part.length; });
                return bytes;
            });
        }).then(function(bytes) {
            times.fetchEnd = performance.now();
            times.demoBytes = bytes.length;
            done(true, bytes);
        }, function(error) {
            if (error && error.reason) {
                if (error.whole) done(false, new TextEncoder().encode(error.reason));
                else fail(error.reason);
            } else {
                fail('no answer, or the server does not let this page read it (' + error + ')');
            }
        });
    });
});
// clang-format on

// Takes the demo dropped on the page before it reloaded, if one was: 1 with its name and bytes.
// clang-format off
EM_JS(int, WebTakeDroppedDemo, (char** name, char** data, int* size), {
    var kept;
    try {
        kept = JSON.parse(sessionStorage.getItem('kelmar.dropped'));
        sessionStorage.removeItem('kelmar.dropped');
    } catch (e) {
        kept = null;
    }
    if (!kept || typeof kept.name !== 'string' || typeof kept.bytes !== 'string') return 0;
    var copy = function(bytes, to) {
        var buffer = _malloc(bytes.length + 1);
        HEAPU8.set(bytes, buffer);
        HEAPU8[buffer + bytes.length] = 0;
        HEAP32[to >> 2] = buffer;
        return bytes.length;
    };
    copy(new TextEncoder().encode(kept.name), name);
    var bytes = new Uint8Array(kept.bytes.length);
    for (var i = 0; i < bytes.length; i++) bytes[i] = kept.bytes.charCodeAt(i);
    HEAP32[size >> 2] = copy(bytes, data);
    return 1;
});
// clang-format on

// From now on a demo file dropped on the page reloads it to play that demo (the first
// limit + 1 bytes kept over the reload: enough for the reader to refuse a larger one).
// clang-format off
EM_JS(void, WebAcceptDrops, (double limit), {
    Module.kelmarDrop = function(files) {
        var file = files && files[0];
        if (!file) return;
        file.slice(0, limit + 1).arrayBuffer().then(function(buffer) {
            var bytes = new Uint8Array(buffer), text = "";
            for (var i = 0; i < bytes.length; i += 8192)
                text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
            try {
                sessionStorage.setItem('kelmar.dropped', JSON.stringify({ name: file.name, bytes: text }));
            } catch (e) {
                Module.kelmarFail('cannot keep the dropped demo ' + file.name + ' over the reload: ' + e.message);
                return;
            }
            var query = new URLSearchParams(location.search);
            query.delete('playback');
            var rest = query.toString();
            location.replace(location.pathname + (rest ? '?' + rest : ""));
        }, function(error) { Module.kelmarFail('cannot read the dropped file ' + file.name + ': ' + error); });
    };
    if (Module.kelmarEarlyDrop) Module.kelmarDrop(Module.kelmarEarlyDrop);
});
// clang-format on

// The demo being recorded is offered when the page is left before the game has ended
// (reloaded or left for another page), and kept in the browser's storage for the page to
// offer again when it is next opened (a closed tab downloads nothing).
// clang-format off
EM_JS(void, WebKeepRecording, (const char* file), {
    var path = FS.lookupPath(UTF8ToString(file)).path;
    window.addEventListener('pagehide', function() {
        var pending = FS.kelmarOffers && path in FS.kelmarOffers;
        if (document.body.dataset.ended !== undefined && !pending) return;
        var data;
        try { data = FS.readFile(path); } catch (e) { return; }
        if (pending) {
            clearTimeout(FS.kelmarOffers[path]);
            delete FS.kelmarOffers[path];
        }
        FS.kelmarDownload(path);
        var text = "";
        for (var i = 0; i < data.length; i += 8192) text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
        try {
            localStorage.setItem('kelmar.unsaved', JSON.stringify({ name: path.substring(path.lastIndexOf('/') + 1), text: text }));
        } catch (e) {}
    });
});
// clang-format on

// clang-format off
EM_JS(void, WebProgramEnded, (int code), {
    if (typeof document === 'undefined') return;
    document.body.dataset.ended = String(code);
    Module.kelmarTimes.ended = performance.now();
    Module.kelmarHint('The game has ended. Reload the page to play again.', true);
});
// clang-format on

// Where the program writes what an option names: a file name in the page's folder, offered from there.
static bool PlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

static std::string TakeBuffer(char* buffer, int size)
{
    std::string text(buffer, (size_t)size);
    free(buffer);
    return text;
}

// Reads the options and starts what they ask for; false with the reason.
static bool StartOptions(std::string* error)
{
    int size = 0;
    std::string query = TakeBuffer(WebQueryArguments(&size), size);
    std::vector<std::string> words;
    for (size_t start = 0; start < query.size();) {
        size_t end = query.find('\0', start);
        words.push_back(query.substr(start, end - start));
        start = end + 1;
    }
    // A key without a value offers its file under its usual name.
    std::vector<char*> argv = {const_cast<char*>("kelmar")};
    for (std::string& word : words) {
        if (word == "--record")
            word += "=demo.txt";
        else if (word == "--trace")
            word += "=trace.jsonl";
        argv.push_back(&word[0]);
    }
    if (!ParseOptions(Options, OptionCount, (int)argv.size(), argv.data(), error)) {
        *error = "kelmar: " + *error + "\n" + PageUsage;
        return false;
    }
    for (const std::string* path : {&RecordPath, &TracePath}) {
        if (!path->empty() && !PlainName(*path)) {
            *error = "kelmar: '" + *path + "' is no file name: the page offers what it writes by name alone";
            return false;
        }
    }
    char* name = nullptr;
    char* data = nullptr;
    std::string demoName, demo;
    if (WebTakeDroppedDemo(&name, &data, &size)) {
        demoName = TakeBuffer(name, (int)strlen(name));
        demo = TakeBuffer(data, size);
    } else if (!PlaybackSource.empty()) {
        bool fetched = WebFetchDemo(PlaybackSource.c_str(), (double)MaxScriptBytes, &data, &size);
        demo = TakeBuffer(data, size);
        if (!fetched) {
            *error = "kelmar: " + demo;
            return false;
        }
        demoName = PlaybackSource;
    }
    bool started = (demoName.empty() || StartPlaybackText(demoName, demo, error))
        && (RecordPath.empty() || StartRecording(RecordPath, error))
        && (TracePath.empty() || StartTrace(TracePath, true, error));
    if (!started) {
        *error = "kelmar: " + *error;
        return false;
    }
    if (!RecordPath.empty())
        WebKeepRecording(RecordPath.c_str());
    AttachDemoTaps();
    if (PlaybackNeedsJoystick())
        WebStandInJoystick();
    std::string hint = "Click or press a key for sound. Esc ends the game.";
    if (!demoName.empty()) {
        hint = "Playing the demo " + demoName + "; Esc ends it, F12 saves the screen; you play on at its end.";
        // Another version may play the same input differently.
        const DemoHeader& header = PlaybackHeader();
        if (!header.Program.empty() && header.Version != ProgramVersion())
            hint += " It was recorded by " + header.Program + " " + header.Version + ", this is " + ProgramVersion()
                + ": it may play differently.";
    }
    if (!RecordPath.empty())
        hint += " Recording " + RecordPath + ", offered when the game ends or the page is left.";
    WebGameStarting(hint.c_str());
    return true;
}

int main()
{
    WebAcceptDrops((double)MaxScriptBytes);
    std::string error;
    if (!StartOptions(&error)) {
        WebShowFailure(error.c_str());
        return 2;
    }
    char commandLine[] = "";
    // The frame waits give the browser its turns instead of holding its thread.
    SetSavePower(true);
    SoundEffectsWanted = SoundEffects ? 1 : 0;
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    if (!FinishDemo(&error)) {
        WebShowFailure(("kelmar: " + error).c_str());
        code = 1;
    }
    WebProgramEnded(code);
    return code;
}
