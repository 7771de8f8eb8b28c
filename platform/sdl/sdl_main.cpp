// Placeholder until the SDL device lands.
#include "win32.h"

int main()
{
    return WinMain(GetModuleHandleA(nullptr), nullptr, (LPSTR) "", SW_SHOWDEFAULT);
}
