// Placeholder until the GDI stand-in lands: device contexts that draw nothing.
#include "gdi.h"

struct GdiDC {
    IDirectDrawSurface7* Surface;
};

HDC GdiCreateSurfaceDC(IDirectDrawSurface7* surface) { return new GdiDC{surface}; }
void GdiDeleteSurfaceDC(HDC dc) { delete dc; }
HFONT CreateFontA(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, LPCSTR) { return nullptr; }
HGDIOBJ SelectObject(HDC, HGDIOBJ) { return nullptr; }
BOOL DeleteObject(HGDIOBJ) { return TRUE; }
COLORREF SetTextColor(HDC, COLORREF) { return 0; }
COLORREF SetBkColor(HDC, COLORREF) { return 0; }
int SetBkMode(HDC, int) { return OPAQUE; }
BOOL TextOutA(HDC, int, int, LPCSTR, int) { return TRUE; }
int StretchDIBits(HDC, int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT, DWORD) { return 0; }
