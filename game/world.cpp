#include "game/world.h"

#include "gfx/bitmap.h"
#include "gfx/display.h"
#include "gfx/draw.h"
#include "game/random.h"

uint32_t BackgroundColor = 0;
uint32_t WhiteColor = 0;
uint32_t RedColor = 0;
uint32_t YellowColor = 0;
IDirectDrawSurface7* Sprites[100] = {};
IDirectDrawSurface7* StarSurface = nullptr;
AnimFrame* FlashFirstFrame = nullptr;
AnimFrame* FlashFrame = nullptr;

namespace {

struct SheetFile {
    int32_t index;  // Sprites entry; -1 for StarSurface
    const char* path;
};

// The loading order; the muzzle flash comes before the enemy shot.
const SheetFile SheetFiles[] = {
    {-1, "data\\star.bmp"},
    {Ship, "data\\ship.bmp"},
    {Enemy1, "data\\enemy-01.bmp"},
    {Enemy2, "data\\enemy-02.bmp"},
    {Enemy3, "data\\enemy-03.bmp"},
    {Enemy4, "data\\enemy-04.bmp"},
    {Boss, "data\\boss-1.bmp"},
    {Box, "data\\box.bmp"},
    {MuzzleFlash, "data\\fire.bmp"},
    {EnemyShot, "data\\shot.bmp"},
    {ShotA, "data\\shot-01.bmp"},
    {ShotB, "data\\shot-02.bmp"},
    {ShotC, "data\\shot-03.bmp"},
    {SmallExplosion, "data\\explo-01.bmp"},
    {LargeExplosion, "data\\explo-02.bmp"},
    {PowerUp, "data\\power.bmp"},
};

struct FlashFrameRow {
    int32_t srcX, srcY, width, height, duration;
};

// Frames 1 and 3 are empty: nothing is drawn while they are shown.
const FlashFrameRow FlashFrames[] = {
    {0, 0, 0, 0, 10},
    {128, 0, 128, 100, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 128, 100, 0},
};

struct PrototypeRow {
    int32_t kind;
    int32_t x, y;
    int32_t hitOffsetX, hitOffsetY, hitWidth, hitHeight;
    int32_t hitPoints, damage;
    int32_t frames, width, height;  // chain: frames side by side, width x height pixels each
    int32_t duration;               // frames; used when randomLow == randomHigh
    int32_t randomLow, randomHigh;  // else RandRange(randomLow, randomHigh) drawn for each frame
};

// The ship's x and y are computed from the screen size at setup (0 here).
const PrototypeRow PrototypeTable[] = {
    {Ship, 0, 0, 70, 20, 60, 40, 1000, 0, 3, 200, 100, 0, 1, 4},
    {Enemy1, 100, 100, 28, 15, 24, 40, 100, 10, 1, 80, 59, 3, 0, 0},
    {Enemy2, 400, 200, 26, 0, 28, 40, 200, 10, 1, 77, 48, 3, 0, 0},
    {Enemy3, 500, 150, 15, 5, 19, 75, 300, 10, 1, 48, 85, 3, 0, 0},
    {Enemy4, 700, 300, 36, 10, 40, 40, 400, 10, 1, 112, 56, 3, 0, 0},
    {Boss, 200, 350, 85, 20, 70, 120, 2500, 50, 1, 240, 190, 3, 0, 0},
    {Box, 600, 500, 25, 20, 80, 50, 10, 50, 1, 135, 90, 10, 0, 0},
    {EnemyShot, 100, 500, 6, 4, 12, 16, 10, 0, 3, 24, 25, 1, 0, 0},
    {ShotA, 900, 500, 10, 0, 15, 15, 10, 50, 1, 35, 53, 0, 0, 0},
    {ShotB, 960, 500, 10, 0, 29, 15, 10, 30, 1, 48, 33, 0, 0, 0},
    {ShotC, 350, 500, 10, 0, 39, 15, 10, 20, 1, 60, 32, 0, 0, 0},
    {SmallExplosion, 55, 200, 5, 5, 24, 24, 10, 20, 9, 32, 32, 0, 2, 6},
    {LargeExplosion, 100, 200, 8, 8, 48, 48, 10, 20, 9, 64, 64, 0, 2, 6},
    {PowerUp, 5, 300, 5, 5, 38, 38, 10, 20, 4, 48, 48, 5, 0, 0},
};

const int32_t StarCount = 300;

}  // namespace

void GameSetup()
{
    BackgroundColor = RgbToPixel(15, 15, 15);
    WhiteColor = RgbToPixel(255, 255, 255);
    RedColor = RgbToPixel(200, 0, 0);
    YellowColor = RgbToPixel(255, 255, 40);

    // A sheet that fails to load stays null and simply draws nothing.
    for (const SheetFile& sheet : SheetFiles) {
        IDirectDrawSurface7* surface = LoadBitmapSurface(sheet.path);
        if (sheet.index < 0)
            StarSurface = surface;
        else
            Sprites[sheet.index] = surface;
    }

    for (int32_t i = 0; i < StarCount; i++) {
        Star star;
        star.x = Rand() % ScreenWidth;
        star.y = Rand() % ScreenHeight;
        star.twinkleCountdown = 10;
        star.frame = 0;
        ListAppend(Stars, star);
    }

    for (const FlashFrameRow& f : FlashFrames)
        AppendFrame(f.srcX, f.srcY, f.width, f.height, f.duration);
    FlashFirstFrame = TakeFrameChain();
    FlashFrame = FlashFirstFrame;

    // One template serves every prototype; fields no row sets (the enemy ones) stay 0.
    GameObject proto = {};
    for (const PrototypeRow& p : PrototypeTable) {
        for (int32_t i = 0; i < p.frames; i++) {
            // A random duration is drawn as each frame is appended.
            int32_t duration = p.randomLow < p.randomHigh ? RandRange(p.randomLow, p.randomHigh) : p.duration;
            AppendFrame(i * p.width, 0, p.width, p.height, duration);
        }
        proto.firstFrame = TakeFrameChain();
        proto.currentFrame = proto.firstFrame;
        if (p.kind == Ship) {
            // Centred, 30 pixels above the bottom edge.
            proto.x = ScreenWidth / 2 - p.width / 2;
            proto.y = ScreenHeight - p.height - 30;
        } else {
            proto.x = p.x;
            proto.y = p.y;
        }
        proto.hitPoints = p.hitPoints;
        proto.damage = p.damage;
        proto.hitOffsetX = p.hitOffsetX;
        proto.hitOffsetY = p.hitOffsetY;
        proto.hitWidth = p.hitWidth;
        proto.hitHeight = p.hitHeight;
        proto.kind = p.kind;
        proto.animCountdown = 0;
        if (p.kind == Ship)
            ListInsertFront(Players, proto);
        ListAppend(Prototypes, proto);
    }
}
