// The display module on the headless device: depths and color keys, the
// 8-bit palette, offscreen placement, locking, restoring, presenting and
// teardown. Each test runs in a child process, since the display is global.
#include "app/shell.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"
#include "fault.h"
#include "gfx/display.h"
#include "headless/headless.h"
#include "tests/support/surface_support.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs the body in a child and turns its outcome into checks in the parent. The working directory,
// armed faults and globals that a body changes are gone with the child, so bodies need not put
// them back.
void InChild(const std::function<void()>& body)
{
    // A failed ASSERT leaves only the body, so the 0 is returned even then; a nonzero status is
    // taken below as a failed check in the child.
    ChildOutcome out = RunInChild([&]() {
        body();
        return 0;
    });
    EXPECT_TRUE(out.Exited) << "signal " << out.Status << "\n" << out.Stderr;
    EXPECT_EQ(out.Status, 0) << "failed inside the child (see above)\n" << out.Stderr;
}

// The program's window, with the program's window procedure.
HWND OpenWindow()
{
    // Sets the program's global as well as returning the handle, since a test looks at MainWindow
    // after a failed start.
    MainWindow = CreateTestWindow(WindowProc, "game");
    ShowWindow(MainWindow, SW_SHOW);
    return MainWindow;
}

// A folder whose data/palette.bmp is an 8-bit BMP written by ImageMagick.
std::string FolderWithPalette()
{
    std::string folder = MakeTempFolder();
    // Red runs from 0 to 255 over 256 rows, so each row has its own color and the color table
    // comes out full. No compression keeps the file plain.
    std::string command = "mkdir -p '" + folder
        + "/data' && convert -size 1x256 gradient:'#000080'-'#FF8000' "
          "-type Palette -compress none BMP3:'"
        + folder + "/data/palette.bmp'";
    // A function that returns a value can't use ASSERT, so a failed command is recorded and the
    // test goes on.
    EXPECT_EQ(RunShell(command), 0) << command;
    return folder;
}

// The depth asked of InitDirectDraw, then what it must lead to: the real depth, the color key as a
// pixel value and the bytes of a pixel.
struct DepthCase {
    int Requested;
    int Bpp;
    uint32_t Key;
    int BytesPerPixel;
};

// Found by GoogleTest when it prints a parameter; without it, failures would show the struct's raw
// bytes.
void PrintTo(const DepthCase& c, std::ostream* os)
{
    *os << c.Requested << " bits";
}

class DisplayDepth : public ::testing::TestWithParam<DepthCase> { };

TEST_P(DisplayDepth, RunsAtASupportedDepthWithItsColorKey)
{
    DepthCase c = GetParam();
    std::string folder = FolderWithPalette();
    InChild([&]() {
        // Counted before the start, so that the check at the end sees only boxes shown by
        // InitDirectDraw.
        size_t boxes = HeadlessMessageBoxes().size();
        // The palette is looked up relative to the working directory, so this has to come before
        // InitDirectDraw.
        ASSERT_EQ(chdir(folder.c_str()), 0);
        ASSERT_TRUE(InitDirectDraw(OpenWindow(), c.Requested));
        int width = 0, height = 0, bpp = 0;
        HeadlessDisplayMode(&width, &height, &bpp);
        EXPECT_EQ(bpp, c.Bpp);
        EXPECT_EQ(ScreenBpp, c.Bpp);
        EXPECT_EQ(ColorKey, c.Key);
        for (IDirectDrawSurface7* s : {PrimarySurface, BackBuffer, DrawSurface, ProbeSurface})
            EXPECT_EQ(s->BytesPerPixel, c.BytesPerPixel);
        // Compares two truth values: a palette at 8 bits and none at the other depths. The next
        // check then also says that the primary has no palette at 16 and 32 bits.
        EXPECT_EQ(DisplayPalette != nullptr, c.Bpp == 8);
        EXPECT_EQ(PrimarySurface->Palette, DisplayPalette);
        // A depth that is replaced by 16 must not raise a message box either.
        EXPECT_EQ(HeadlessMessageBoxes().size(), boxes);
    });
}

// At 8 bits the key is palette index 0xFE; at 16 it is magenta, 31 << 11 | 31 = 0xF81F. Requests
// for 24 and 0 bits both end at 16.
INSTANTIATE_TEST_SUITE_P(Display, DisplayDepth,
                         ::testing::Values(DepthCase{8, 8, 0xFE, 1}, DepthCase{16, 16, 0xF81F, 2},
                                           DepthCase{32, 32, 0xFF00FF, 4}, DepthCase{24, 16, 0xF81F, 2},
                                           DepthCase{0, 16, 0xF81F, 2}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                             return "Requested" + std::to_string(info.param.Requested);
                         });

TEST(Display, PaletteComesFromTheColorTable)
{
    std::string folder = FolderWithPalette();
    std::vector<uint8_t> file = ReadFileBytes(folder + "/data/palette.bmp");
    // 14 + 40 + 256 * 4 = 1078 bytes, so the reads below stay inside the file up to the last
    // entry.
    ASSERT_GE(file.size(), 1078u);
    InChild([&]() {
        ASSERT_EQ(chdir(folder.c_str()), 0);
        ASSERT_TRUE(InitDirectDraw(OpenWindow(), 8));
        for (int i = 0; i < 256; i++) {
            // The table starts after the 54 bytes of headers. A file entry is blue, green, red and
            // a spare byte, while a PALETTEENTRY starts with red, hence the crossed indexes.
            const uint8_t* entry = &file[54 + i * 4];
            EXPECT_EQ(PaletteEntries[i].peRed, entry[2]) << i;
            EXPECT_EQ(PaletteEntries[i].peGreen, entry[1]) << i;
            EXPECT_EQ(PaletteEntries[i].peBlue, entry[0]) << i;
            EXPECT_EQ(PaletteEntries[i].peFlags, 0) << i;
            // The DirectDraw palette must hold the same four bytes as the global array, flags
            // included.
            EXPECT_EQ(memcmp(&DisplayPalette->Entries[i], &PaletteEntries[i], 4), 0) << i;
        }
    });
}

TEST(Display, ShortPaletteFileLeavesTheMissingEntriesBlack)
{
    std::string folder = MakeTempFolder();
    std::string path = folder + "/short.bmp";
    // Two headers and ten entries of four bytes; the other 246 entries have no data.
    std::vector<uint8_t> bytes(54 + 40);
    // The values run from 1 to 94, so no byte is 0 and a black entry can't have come from the
    // file.
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = (uint8_t)(i + 1);
    WriteFileBytes(path, bytes);
    InChild([&]() {
        OpenWindow();
        IDirectDraw7* dd = nullptr;
        // The palette function needs just a DirectDraw object, so the test makes one itself and
        // skips InitDirectDraw, which would load another file.
        ASSERT_EQ(DirectDrawCreateEx(nullptr, (LPVOID*)&dd, IID_IDirectDraw7, nullptr), DD_OK);
        IDirectDrawPalette* palette = CreateDirectDrawPalette(dd, path.c_str());
        ASSERT_NE(palette, nullptr);
        for (int i = 0; i < 256; i++) {
            // Entry 9 starts at byte 90 and has blue 91; entry 10 would start at 94, the end of
            // the file, and has to be 0.
            uint8_t blue = i < 10 ? bytes[54 + i * 4] : 0;
            EXPECT_EQ(PaletteEntries[i].peBlue, blue) << i;
            EXPECT_EQ(PaletteEntries[i].peRed, i < 10 ? bytes[54 + i * 4 + 2] : 0) << i;
        }
        palette->Release();
        dd->Release();
    });
}

TEST(Display, MissingPaletteEndsInCreateDirectDrawPalette)
{
    std::string folder = MakeTempFolder();
    InChild([&]() {
        // The folder is empty, so the 8-bit start finds no palette file.
        ASSERT_EQ(chdir(folder.c_str()), 0);
        size_t boxes = HeadlessMessageBoxes().size();
        EXPECT_FALSE(InitDirectDraw(OpenWindow(), 8));
        // Exactly one box: the failure is reported once and names the step that failed.
        ASSERT_EQ(HeadlessMessageBoxes().size(), boxes + 1);
        EXPECT_NE(HeadlessMessageBoxes().back().Text.find("CreateDirectDrawPalette"), std::string::npos);
        EXPECT_EQ(DisplayPalette, nullptr);
        // A failed start also takes down the window and the DirectDraw object, and leaves nothing
        // half open.
        EXPECT_FALSE(IsWindow(MainWindow));
        EXPECT_EQ(DirectDrawObject, nullptr);
    });
}

TEST(Display, ReloadingThePaletteReleasesTheOldOneFirst)
{
    std::string folder = FolderWithPalette();
    InChild([&]() {
        ASSERT_EQ(chdir(folder.c_str()), 0);
        ASSERT_TRUE(InitDirectDraw(OpenWindow(), 8));
        // The pointer stays valid after DisplayPalette lets go, because the primary surface still
        // holds a reference. The counts below can be read only for that reason.
        IDirectDrawPalette* old = DisplayPalette;
        EXPECT_EQ(old->RefCount, 2u) << "held by DisplayPalette and by the primary";
        // The old reference is given up before the new file is known to be good, so a failed
        // reload leaves DisplayPalette null and not on the old palette.
        EXPECT_EQ(CreateDirectDrawPalette(DirectDrawObject, "data\\missing.bmp"), nullptr);
        EXPECT_EQ(DisplayPalette, nullptr);
        EXPECT_EQ(old->RefCount, 1u) << "only the primary holds it now";
    });
}

TEST(Display, FailedCreatePaletteKeepsTheEntries)
{
    std::string folder = FolderWithPalette();
    std::vector<uint8_t> file = ReadFileBytes(folder + "/data/palette.bmp");
    InChild([&]() {
        ASSERT_EQ(chdir(folder.c_str()), 0);
        // The file is present and readable here; only the creation of the palette object is made
        // to fail.
        FaultArm("ddraw.CreatePalette");
        size_t boxes = HeadlessMessageBoxes().size();
        EXPECT_FALSE(InitDirectDraw(OpenWindow(), 8));
        ASSERT_EQ(HeadlessMessageBoxes().size(), boxes + 1);
        EXPECT_NE(HeadlessMessageBoxes().back().Text.find("CreateDirectDrawPalette"), std::string::npos);
        // The entries are filled from the file before the object is created, so they stay loaded
        // although the start failed.
        EXPECT_EQ(PaletteEntries[200].peRed, file[54 + 200 * 4 + 2]);
    });
}

TEST(Display, PresentShowsTheFrameOnlyWhileActive)
{
    InChild([]() {
        ASSERT_TRUE(InitDirectDraw(OpenWindow(), 16));
        // A nonzero color, so the frame can be told from the primary's 0.
        Fill(DrawSurface, 0x1234);
        int before = HeadlessPresentCount();
        Active = 0;
        Present();
        EXPECT_EQ(HeadlessPresentCount(), before);
        // The count alone would miss a copy made without presenting, so a pixel of the primary is
        // checked too.
        EXPECT_EQ(Pixel16(PrimarySurface, 1023, 767), 0);
        Active = 1;
        Present();
        EXPECT_EQ(HeadlessPresentCount(), before + 1);
        EXPECT_EQ(Pixel16(PrimarySurface, 0, 0), 0x1234);
        // The last pixel of the 1024 x 768 screen; together with the first one it shows that the
        // whole frame was copied.
        EXPECT_EQ(Pixel16(PrimarySurface, 1023, 767), 0x1234);
    });
}

TEST(Display, LockSurfaceRestoresALostSurfaceAndGivesUpInTheEnd)
{
    InChild([]() {
        ASSERT_TRUE(InitDirectDraw(OpenWindow(), 16));
        Fill(DrawSurface, 0xFFFF);
        // Marks the surface lost by hand, so the lock has to restore it before it can succeed.
        DrawSurface->Lost = true;
        uint8_t* pixels = nullptr;
        int32_t pitch = 0;
        ASSERT_TRUE(LockSurface(DrawSurface, &pixels, &pitch));
        EXPECT_EQ(pixels, DrawSurface->Pixels);
        EXPECT_EQ(pitch, DrawSurface->Pitch);
        EXPECT_FALSE(DrawSurface->Lost);
        EXPECT_EQ(Pixel16(DrawSurface, 5, 5), 0) << "restoring brings the memory back, not the picture";
        UnlockSurface(DrawSurface);
        EXPECT_FALSE(DrawSurface->Locked);

        // Armed with 3, the fault is one that LockSurface gets past. Armed without a number, as
        // below, it lasts until FaultClearAll and LockSurface has to give up.
        FaultArm("ddraw.Lock.lost", 3);
        EXPECT_TRUE(LockSurface(DrawSurface, &pixels, &pitch));
        UnlockSurface(DrawSurface);

        FaultArm("ddraw.Lock.lost");  // lost at every lock: the retry is bounded
        // Cleared so that the check after the call shows that a failed lock hands out no pointer.
        pixels = nullptr;
        EXPECT_FALSE(LockSurface(DrawSurface, &pixels, &pitch));
        EXPECT_EQ(pixels, nullptr);
        FaultClearAll();

        ASSERT_TRUE(LockSurface(DrawSurface, &pixels, &pitch));
        // Only a lost surface is worth another try; a lock on a locked surface comes back as a
        // failure.
        EXPECT_FALSE(LockSurface(DrawSurface, &pixels, &pitch)) << "already locked";
        UnlockSurface(DrawSurface);
    });
}

TEST(Display, ClearSurfaceAndGetSurfaceLayout)
{
    InChild([]() {
        ASSERT_TRUE(InitDirectDraw(OpenWindow(), 32));
        Fill(DrawSurface, 0xFFFFFFFF);
        int32_t pitch = -1, height = -1;
        ASSERT_TRUE(GetSurfaceLayout(DrawSurface, &pitch, &height));
        EXPECT_EQ(pitch, DrawSurface->Pitch);
        // The pitch may be more than 1024 * 4 = 4096 bytes, since rows can be padded.
        EXPECT_GE(pitch, 1024 * 4);
        EXPECT_EQ(height, 768);
        ASSERT_TRUE(ClearSurface(DrawSurface));
        // Walks pitch * height bytes, so the padding at the end of each row has to be cleared as
        // well.
        for (int32_t i = 0; i < pitch * height; i++)
            ASSERT_EQ(DrawSurface->Pixels[i], 0) << i;
        EXPECT_FALSE(DrawSurface->Locked);

        uint8_t* pixels;
        ASSERT_TRUE(LockSurface(DrawSurface, &pixels, &pitch));
        // The 7s show whether a failed call writes to its results; it must leave them alone.
        int32_t p = 7, h = 7;
        EXPECT_FALSE(GetSurfaceLayout(DrawSurface, &p, &h));
        EXPECT_EQ(p, 7);
        EXPECT_EQ(h, 7);
        EXPECT_FALSE(ClearSurface(DrawSurface));
        // Unlocks first, so that the failures below come from the loss and not from the lock.
        UnlockSurface(DrawSurface);

        DrawSurface->Lost = true;  // neither of them restores
        EXPECT_FALSE(ClearSurface(DrawSurface));
        EXPECT_FALSE(GetSurfaceLayout(DrawSurface, &p, &h));
    });
}

TEST(Display, OffscreenSurfacesGoWhereMemoryModeSays)
{
    InChild([]() {
        ASSERT_TRUE(InitDirectDraw(OpenWindow(), 16));
        struct {
            int Mode;
            bool Made;
        } cases[] = {{3, true}, {2, false}, {1, true}, {0, false}, {4, false}, {-1, false}};
        // Modes 1 and 3 make a surface, and both put it in system memory here. Mode 2 and values
        // outside 1 to 3 give null.
        for (auto c : cases) {
            MemoryMode = c.Mode;
            IDirectDrawSurface7* s = CreateOffscreenSurface(40, 30);
            EXPECT_EQ(s != nullptr, c.Made) << "MemoryMode " << c.Mode;
            if (s) {
                EXPECT_EQ(s->Width, 40);
                EXPECT_EQ(s->Height, 30);
                EXPECT_TRUE(s->Caps & DDSCAPS_SYSTEMMEMORY);
                // A new surface has no color key; callers that want one call ApplyColorKey, as
                // done below.
                EXPECT_FALSE(s->HasColorKey);
                EXPECT_EQ(s->Palette, nullptr);
                s->Release();
            }
        }
        // The loop ends with mode -1, which would make each creation below fail whatever its size.
        MemoryMode = 3;
        EXPECT_EQ(CreateOffscreenSurface(0, 10), nullptr);
        IDirectDrawSurface7* s = CreateOffscreenSurface(8, 8);
        ASSERT_TRUE(ApplyColorKey(s));
        EXPECT_TRUE(s->HasColorKey);
        EXPECT_EQ(s->ColorKeyValue, 0xF81Fu);
        FaultArm("ddraw.SetColorKey");
        EXPECT_FALSE(ApplyColorKey(s));
        s->Release();
    });
}

TEST(Display, RestoreSurfacesLooksAtDrawSurfaceOnlyAfterALostPrimary)
{
    InChild([]() {
        EXPECT_FALSE(RestoreSurfaces()) << "no primary yet";
        ASSERT_TRUE(InitDirectDraw(OpenWindow(), 16));
        // Only the draw surface is lost. As the primary is fine, RestoreSurfaces reports success
        // without looking further, and the surface stays lost; LockSurface is what brings it back.
        DrawSurface->Lost = true;
        EXPECT_TRUE(RestoreSurfaces());
        EXPECT_TRUE(DrawSurface->Lost);
        // Now both are lost, and one call restores both.
        PrimarySurface->Lost = true;
        EXPECT_TRUE(RestoreSurfaces());
        EXPECT_FALSE(PrimarySurface->Lost);
        EXPECT_FALSE(DrawSurface->Lost);
        // The primary alone: finding the draw surface in order must not count as a failure.
        PrimarySurface->Lost = true;
        EXPECT_TRUE(RestoreSurfaces());
        EXPECT_FALSE(PrimarySurface->Lost);
    });
}

TEST(Display, ReleaseDirectDrawClearsEverythingAndIsHarmlessTwice)
{
    InChild([]() {
        ReleaseDirectDraw();  // before InitDirectDraw
        ASSERT_TRUE(InitDirectDraw(OpenWindow(), 16));
        // Surfaces belong to the display once they are in this table: ReleaseDirectDraw releases
        // them and clears the entry.
        Surfaces[0] = CreateOffscreenSurface(4, 4);
        SurfaceCount = 1;
        IDirectDrawSurface7* sprite = CreateOffscreenSurface(4, 4);  // a caller's own surface
        EXPECT_TRUE(HeadlessDisplayOpen());
        ReleaseDirectDraw();
        EXPECT_EQ(DirectDrawObject, nullptr);
        EXPECT_EQ(PrimarySurface, nullptr);
        EXPECT_EQ(DrawSurface, nullptr);
        EXPECT_EQ(ProbeSurface, nullptr);
        EXPECT_EQ(Surfaces[0], nullptr);
        EXPECT_FALSE(HeadlessDisplayOpen());
        // All pointers are null by now, so a second call has nothing left to release.
        ReleaseDirectDraw();
        // The caller's surface outlives the display; blits onto it still work and show nothing.
        int presents = HeadlessPresentCount();
        // Drawing on a surface without a display must still change its pixels, while the present
        // count stays as it was.
        Fill(sprite, 0x00FF);
        EXPECT_EQ(Pixel16(sprite, 3, 3), 0x00FF);
        EXPECT_EQ(HeadlessPresentCount(), presents);
        // The caller's reference is untouched by ReleaseDirectDraw, so it has to be given back
        // here.
        sprite->Release();
    });
}

}  // namespace
