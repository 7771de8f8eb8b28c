/*
 * Opens and closes the display the graphics tests draw on, reads and writes single pixels, and
 * compares whole surfaces with expected pictures. One window, created on first use, serves each
 * display opened in the process. SamePicture takes a Snapshot, which goes through PixelAt, and on
 * a difference has SaveForPerson turn both pictures into BMP files by way of PixelToRgb. Problems
 * are recorded with ADD_FAILURE, which does not stop the test, so callers still have to look at
 * the returned value.
 */
#include "support.h"

#include "app/shell.h"
#include "gfx/display.h"
#include "tests/support/test_display.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

static HWND TestWindow = nullptr;

static HWND Window()
{
    if (!TestWindow)
        TestWindow = CreateTestWindow();
    return TestWindow;
}

bool OpenDisplay(int bpp)
{
    return OpenTestDisplay(Window(), bpp);
}

void CloseDisplay()
{
    ReleaseDirectDraw();
    Active = 0;
}

// Folders made for a test process, removed when it ends.
static std::vector<std::string>* Made = nullptr;

static void RemoveMade()
{
    for (const std::string& folder : *Made)
        RemoveFolder(folder);
}

std::string TempFolder()
{
    std::string folder = MakeTempFolder("gfx");
    if (folder.empty()) {
        // The fallback folder is returned before the list is touched, so RemoveMade does not
        // delete /tmp at exit.
        ADD_FAILURE() << "mkdtemp failed";
        return "/tmp";
    }
    // The exit handler is registered once, with the first folder. The list is allocated with new
    // and not deleted, so no static destructor can destroy it before RemoveMade walks it.
    if (!Made) {
        Made = new std::vector<std::string>;
        atexit(RemoveMade);
    }
    Made->push_back(folder);
    return folder;
}

bool Shell(const std::string& command)
{
    int status = RunShell(command);
    if (status != 0)
        ADD_FAILURE() << "command failed (" << status << "): " << command;
    return status == 0;
}

bool ReadWithImageMagick(const std::string& path, int width, int height, std::vector<uint8_t>* rgb)
{
    std::string raw = path + ".rgb";
    if (!Shell("convert '" + path + "' -depth 8 rgb:'" + raw + "'"))
        return false;
    *rgb = ReadFileBytes(raw);
    unlink(raw.c_str());
    // Three bytes per pixel are expected: a 4 x 2 image must give 24.
    if (rgb->size() != (size_t)width * height * 3) {
        ADD_FAILURE() << path << ": ImageMagick gave " << rgb->size() << " bytes for " << width << " x " << height;
        return false;
    }
    return true;
}

uint32_t PixelAt(IDirectDrawSurface7* surface, int x, int y)
{
    // The copy fills only BytesPerPixel bytes, so starting from zero keeps the upper bytes clear
    // at 8 and 16 bits.
    uint32_t value = 0;
    SettleSurface(surface);
    memcpy(&value, surface->Pixels + (size_t)y * surface->Pitch + (size_t)x * surface->BytesPerPixel,
           surface->BytesPerPixel);
    return value;
}

void SetPixel(IDirectDrawSurface7* surface, int x, int y, uint32_t value)
{
    SettleSurface(surface);
    memcpy(surface->Pixels + (size_t)y * surface->Pitch + (size_t)x * surface->BytesPerPixel, &value,
           surface->BytesPerPixel);
}

void PixelToRgb(IDirectDrawSurface7* surface, uint32_t value, int* red, int* green, int* blue)
{
    if (surface->BytesPerPixel == 1) {
        *red = PaletteEntries[value & 0xFF].peRed;
        *green = PaletteEntries[value & 0xFF].peGreen;
        *blue = PaletteEntries[value & 0xFF].peBlue;
    } else if (surface->BytesPerPixel == 2) {
        // Repeating the high bits makes full intensity reach 255: red 31 gives 248 | 7 = 255, and
        // red 16 gives 128 | 4 = 132.
        int r = (value >> 11) & 31, g = (value >> 5) & 63, b = value & 31;
        *red = (r << 3) | (r >> 2);
        *green = (g << 2) | (g >> 4);
        *blue = (b << 3) | (b >> 2);
    } else {
        *red = (value >> 16) & 0xFF;
        *green = (value >> 8) & 0xFF;
        *blue = value & 0xFF;
    }
}

Picture Snapshot(IDirectDrawSurface7* surface)
{
    Picture picture((size_t)surface->Width * surface->Height);
    for (int y = 0; y < surface->Height; y++)
        for (int x = 0; x < surface->Width; x++)
            picture[(size_t)y * surface->Width + x] = PixelAt(surface, x, y);
    return picture;
}

// A 24-bit BMP of the picture, for a person to look at.
static void SaveForPerson(IDirectDrawSurface7* surface, const Picture& picture, const std::string& path)
{
    int width = surface->Width, height = surface->Height;
    // BMP rows are padded to a multiple of 4 bytes: a width of 37 needs 111 bytes and gets 112.
    int stride = (width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> file(54 + (size_t)stride * height, 0);
    auto put32 = [&](size_t at, uint32_t v) { memcpy(&file[at], &v, 4); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, (uint32_t)file.size());
    put32(10, 54);
    put32(14, 40);
    put32(18, (uint32_t)width);
    put32(22, (uint32_t)height);
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            int r, g, b;
            PixelToRgb(surface, picture[(size_t)y * width + x], &r, &g, &b);
            // BMP stores the bottom row first when the height is positive, so y = 0 lands in the
            // last row. Bytes go in as blue, green, red.
            uint8_t* p = &file[54 + (size_t)(height - 1 - y) * stride + x * 3];
            p[0] = (uint8_t)b;
            p[1] = (uint8_t)g;
            p[2] = (uint8_t)r;
        }
    WriteFileBytes(path, file);
}

bool SamePicture(IDirectDrawSurface7* surface, const Picture& expected, const std::string& what)
{
    Picture got = Snapshot(surface);
    if (got == expected)
        return true;
    std::string report;
    int shown = 0, differing = 0;
    for (size_t i = 0; i < got.size() && i < expected.size(); i++) {
        if (got[i] == expected[i])
            continue;
        differing++;
        // Only the first 8 differences are listed, while differing counts them all. Index 1030 on
        // a surface 1024 wide is reported as (6, 1).
        if (shown++ < 8) {
            char line[160];
            snprintf(line, sizeof line, "  (%zu, %zu): 0x%X, expected 0x%X\n", i % surface->Width, i / surface->Width,
                     got[i], expected[i]);
            report += line;
        }
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + "." + what;
    // Parameterized tests have slashes in their names, which would be read as folders.
    // "Depth/Text.EmptyTextPaintsNothing/8bit.empty" becomes
    // "Depth_Text.EmptyTextPaintsNothing_8bit.empty".
    for (char& c : name)
        if (!isalnum((unsigned char)c) && c != '.' && c != '-')
            c = '_';
    // The result is ignored because the folder may remain from an earlier failure. It is relative
    // to the working directory, hence the getcwd in the message.
    mkdir("gfx-failures", 0755);
    std::string base = "gfx-failures/" + name;
    SaveForPerson(surface, got, base + ".got.bmp");
    SaveForPerson(surface, expected, base + ".expected.bmp");
    char cwd[4096];
    ADD_FAILURE() << what << ": " << differing << " pixels differ\n"
                  << report << "pictures left in " << (getcwd(cwd, sizeof cwd) ? cwd : ".") << "/" << base
                  << ".{got,expected}.bmp";
    return false;
}
