// The page's entry: the program's own entry routine does everything; the page
// is told when it has ended.
#include "win32.h"

#include <emscripten.h>

EM_JS(void, WebProgramEnded, (int code), {
    if (typeof document === 'undefined') return;
    document.body.dataset.ended = String(code);
    var status = document.getElementById('status');
    if (status) {
        status.textContent = 'The game has ended. Reload the page to play again.';
        status.hidden = false;
    }
});

int main()
{
    char commandLine[] = "";
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    WebProgramEnded(code);
    return code;
}
