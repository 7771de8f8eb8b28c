// The world setup: stars, prototypes, the ship, the muzzle-flash chain, colors and sheets.
#include "game_test_support.h"
#include "tests/support/test_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "game/objects.h"
#include "game/random.h"
#include "game/world.h"
#include "gfx/draw.h"

TEST_F(GameTest, StarsFromAFreshRandomSource)
{
    // The positions hold only because ResetGame seeds the generator with 1 and the stars take the
    // first draws. Each star uses two, x first: the draws 41 and 18467 give (41, 18467 % 768 =
    // 35), and 6334 and 26500 give (6334 % 1024 = 190, 26500 % 768 = 388).
    ASSERT_EQ(ListCount(Stars), 300);
    std::vector<Star> stars;
    for (ObjectNode<Star>* n = ListFirst(Stars); n; n = n->next)
        stars.push_back(n->value);
    struct Expected {
        int index, x, y;
    };
    // Index 299 is the last star, so a draw added or dropped anywhere in the star loop shows up
    // here. The failure message counts stars from 1.
    for (Expected e :
         {Expected{0, 41, 35}, {1, 190, 388}, {2, 737, 364}, {3, 214, 174}, {4, 338, 656}, {299, 175, 638}}) {
        EXPECT_EQ(stars[e.index].x, e.x) << "star " << e.index + 1;
        EXPECT_EQ(stars[e.index].y, e.y) << "star " << e.index + 1;
    }
    for (const Star& s : stars) {
        EXPECT_EQ(s.twinkleCountdown, 10);
        EXPECT_EQ(s.frame, 0);
    }
}

TEST_F(GameTest, PrototypesInSetupOrderWithEveryField)
{
    struct Expected {
        int32_t kind, x, y, hox, hoy, hw, hh, hp, damage, width, height;
        std::vector<int32_t> durations;
    };
    // The rows follow the order of the Prototypes list, since both are walked side by side below.
    // The durations of the ship and the two explosions are random draws, so they change if
    // anything before them takes more or fewer values from the generator.
    const std::vector<Expected> table = {
        {Ship, 412, 638, 70, 20, 60, 40, 1000, 0, 200, 100, {1, 2, 2}},
        {Enemy1, 100, 100, 28, 15, 24, 40, 100, 10, 80, 59, {3}},
        {Enemy2, 400, 200, 26, 0, 28, 40, 200, 10, 77, 48, {3}},
        {Enemy3, 500, 150, 15, 5, 19, 75, 300, 10, 48, 85, {3}},
        {Enemy4, 700, 300, 36, 10, 40, 40, 400, 10, 112, 56, {3}},
        {Boss, 200, 350, 85, 20, 70, 120, 2500, 50, 240, 190, {3}},
        {Box, 600, 500, 25, 20, 80, 50, 10, 50, 135, 90, {10}},
        {EnemyShot, 100, 500, 6, 4, 12, 16, 10, 0, 24, 25, {1, 1, 1}},
        {ShotA, 900, 500, 10, 0, 15, 15, 10, 50, 35, 53, {0}},
        {ShotB, 960, 500, 10, 0, 29, 15, 10, 30, 48, 33, {0}},
        {ShotC, 350, 500, 10, 0, 39, 15, 10, 20, 60, 32, {0}},
        {SmallExplosion, 55, 200, 5, 5, 24, 24, 10, 20, 32, 32, {5, 5, 3, 3, 4, 4, 4, 3, 5}},
        {LargeExplosion, 100, 200, 8, 8, 48, 48, 10, 20, 64, 64, {4, 4, 5, 3, 3, 4, 3, 4, 2}},
        {PowerUp, 5, 300, 5, 5, 38, 38, 10, 20, 48, 48, {5, 5, 5, 5}},
    };
    // This has to stop the test on failure, because the loop reads one node per row without
    // checking for the end of the list.
    ASSERT_EQ(ListCount(Prototypes), (int32_t)table.size());
    ObjectNode<GameObject>* n = ListFirst(Prototypes);
    for (const Expected& e : table) {
        const GameObject& p = n->value;
        SCOPED_TRACE(e.kind);
        EXPECT_EQ(p.kind, e.kind);
        EXPECT_EQ(p.x, e.x);
        EXPECT_EQ(p.y, e.y);
        EXPECT_EQ(p.hitOffsetX, e.hox);
        EXPECT_EQ(p.hitOffsetY, e.hoy);
        EXPECT_EQ(p.hitWidth, e.hw);
        EXPECT_EQ(p.hitHeight, e.hh);
        EXPECT_EQ(p.hitPoints, e.hp);
        EXPECT_EQ(p.damage, e.damage);
        // With a countdown of 0, the first animation step of a spawned object moves on at once.
        EXPECT_EQ(p.animCountdown, 0);
        EXPECT_EQ(p.fireCountdown, 0);
        EXPECT_EQ(p.targetX, 0);
        EXPECT_EQ(p.targetY, 0);
        EXPECT_EQ(p.currentFrame, p.firstFrame);
        EXPECT_EQ(ChainDurations(p.firstFrame), e.durations);
        int32_t i = 0;
        for (const AnimFrame* f = p.firstFrame; f; f = f->next, i++) {
            // The frames lie side by side in the sheet, from left to right: the ship's third frame
            // starts at 2 * 200 = 400.
            EXPECT_EQ(f->srcX, i * e.width);
            EXPECT_EQ(f->srcY, 0);
            EXPECT_EQ(f->width, e.width);
            EXPECT_EQ(f->height, e.height);
        }
        n = n->next;
    }
    // Setup drew 600 values for the stars and 3 + 9 + 9 for the random durations.
    uint32_t state = RandState;
    // The state left by the set-up was saved first, because the replay overwrites it. Equal states
    // after 600 + 21 = 621 draws show that the set-up took exactly that many values.
    RandState = 1;
    for (int i = 0; i < 621; i++)
        Rand();
    EXPECT_EQ(state, RandState);
}

TEST_F(GameTest, ShipIsACopyOfTheFirstPrototype)
{
    // GameSetup puts one ship into play. Its start x of 412 centers the 200 pixel wide sprite on
    // the 1024 pixel screen.
    ASSERT_EQ(ListCount(Players), 1);
    const GameObject& ship = ListFirst(Players)->value;
    const GameObject& proto = ListFirst(Prototypes)->value;
    // Field by field: a copy need not carry the padding bytes before the frame pointers.
    EXPECT_EQ(ship.x, proto.x);
    EXPECT_EQ(ship.y, proto.y);
    EXPECT_EQ(ship.animCountdown, proto.animCountdown);
    EXPECT_EQ(ship.hitOffsetX, proto.hitOffsetX);
    EXPECT_EQ(ship.hitOffsetY, proto.hitOffsetY);
    EXPECT_EQ(ship.hitWidth, proto.hitWidth);
    EXPECT_EQ(ship.hitHeight, proto.hitHeight);
    EXPECT_EQ(ship.kind, proto.kind);
    EXPECT_EQ(ship.hitPoints, proto.hitPoints);
    EXPECT_EQ(ship.damage, proto.damage);
    EXPECT_EQ(ship.fireCountdown, proto.fireCountdown);
    EXPECT_EQ(ship.targetX, proto.targetX);
    EXPECT_EQ(ship.targetY, proto.targetY);
    // The frame pointers are equal, so ship and prototype share one chain of frames. Each object
    // has only its own place in it, and a change to a frame would show in both.
    EXPECT_EQ(ship.currentFrame, proto.currentFrame);
    EXPECT_EQ(ship.firstFrame, proto.firstFrame);
}

TEST_F(GameTest, MuzzleFlashChainAndSheets)
{
    struct Expected {
        int32_t srcX, srcY, width, height, duration;
    };
    // Frames of size 0 x 0 alternate with the two pictures at x 128 and x 0 of the sheet, which
    // makes the flash blink. The durations are those of a fresh set-up; UpdatePlayer changes them
    // while fire is held.
    const Expected table[] = {{0, 0, 0, 0, 10}, {128, 0, 128, 100, 0}, {0, 0, 0, 0, 0}, {0, 0, 128, 100, 0}};
    ASSERT_NE(FlashFirstFrame, nullptr);
    EXPECT_EQ(FlashFrame, FlashFirstFrame);
    const AnimFrame* f = FlashFirstFrame;
    for (const Expected& e : table) {
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->srcX, e.srcX);
        EXPECT_EQ(f->srcY, e.srcY);
        EXPECT_EQ(f->width, e.width);
        EXPECT_EQ(f->height, e.height);
        EXPECT_EQ(f->duration, e.duration);
        f = f->next;
    }
    // The chain is not a ring. Going back to the first frame is left to the code that steps the
    // flash.
    EXPECT_EQ(f, nullptr);
    // No data files here: every sheet is missing, which the game survives.
    EXPECT_EQ(StarSurface, nullptr);
    for (IDirectDrawSurface7* sheet : Sprites)
        EXPECT_EQ(sheet, nullptr);
}

TEST_F(GameTest, ColorsConvertedForTheDisplay)
{
    // RgbToPixel gives values in the display's pixel format, here 16 bits, where white has every
    // bit set: 0xFFFF.
    EXPECT_EQ(BackgroundColor, RgbToPixel(15, 15, 15));
    EXPECT_EQ(WhiteColor, RgbToPixel(255, 255, 255));
    EXPECT_EQ(RedColor, RgbToPixel(200, 0, 0));
    EXPECT_EQ(YellowColor, RgbToPixel(255, 255, 40));
    EXPECT_EQ(WhiteColor, 0xFFFFu);
    // As the background is not 0, black pixels count as drawn in CountDrawn.
    EXPECT_NE(BackgroundColor, 0u);
    EXPECT_NE(RedColor, YellowColor);
}

// A plain TEST, because the fixture would run GameSetup before the working directory is changed.
// The same set-up steps are therefore called by hand further down.
TEST(GameSetup, SheetsLoadIntoTheirKindsEntries)
{
    // Each file gets a width of its own, so the surface shows which file it came from.
    std::string folder = MakeTempFolder("sheets");
    ASSERT_FALSE(folder.empty());
    std::string data = folder + "/data";
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    struct Sheet {
        int32_t index;
        const char* name;
    };
    // The index is the entry in Sprites, and -1 stands for StarSurface. The width is 20 + index,
    // so star is 19 pixels wide and power 34. Note that fire belongs to entry 8 and shot to entry
    // 7.
    const Sheet sheets[] = {
        {-1, "star"},    {0, "ship"},      {1, "enemy-01"},  {2, "enemy-02"}, {3, "enemy-03"}, {4, "enemy-04"},
        {5, "boss-1"},   {6, "box"},       {8, "fire"},      {7, "shot"},     {9, "shot-01"},  {10, "shot-02"},
        {11, "shot-03"}, {12, "explo-01"}, {13, "explo-02"}, {14, "power"},
    };
    for (const Sheet& s : sheets) {
        // Needs ImageMagick's convert on the machine that runs the tests.
        std::string command =
            "convert -size " + std::to_string(20 + s.index) + "x8 xc:'#3080C0' BMP3:" + data + "/" + s.name + ".bmp";
        ASSERT_EQ(RunShell(command), 0) << command;
    }
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    OpenTestDisplay();
    ResetGame();
    GameSetup();
    // The old directory is restored before the checks below, since a failing ASSERT returns at
    // once and would leave later tests in the temporary folder.
    EXPECT_EQ(chdir(previous), 0);
    ASSERT_NE(StarSurface, nullptr);
    EXPECT_EQ(StarSurface->Width, 19);
    for (int32_t i = 0; i < 100; i++) {
        // Entries 0 to 14 have a file each. The rest must stay null, so a sheet loaded into a
        // wrong, higher entry is noticed.
        if (i < 15) {
            ASSERT_NE(Sprites[i], nullptr) << i;
            EXPECT_EQ(Sprites[i]->Width, 20 + i);
        } else {
            EXPECT_EQ(Sprites[i], nullptr) << i;
        }
    }
    RemoveFolder(folder);
}
