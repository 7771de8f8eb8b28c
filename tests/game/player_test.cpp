// The ship: steering limits, weapon choice, fire rate, muzzle flash, drawing, health bar, death.
#include "game_test_support.h"

#include "game/objects.h"
#include "game/player.h"
#include "game/world.h"
#include "gfx/draw.h"
#include "headless/headless.h"
#include "input/input.h"
#include "win32.h"

// Needs a ship in Players. The reference points into the list node, so it must not be used after
// an UpdatePlayer that removed the ship.
static GameObject& TheShip()
{
    return ListFirst(Players)->value;
}

// Replaces the held keys instead of adding to them, so Hold({}) releases everything. Joystick
// flags in InputState are not touched.
static void Hold(std::initializer_list<int> keys)
{
    HeadlessReleaseKeys();
    for (int key : keys)
        HeadlessSetKey(key, true);
}

TEST_F(GameTest, SteeringIsClampedToItsArea)
{
    struct Case {
        int32_t x, y;
        int key;
        int32_t expectX, expectY;
    };
    // A step is 5 pixels and the result is then clamped: -68 - 5 = -73 becomes -70, 892 + 5 = 897
    // becomes 894, 3 - 5 = -2 becomes 0 and 696 + 5 = 701 becomes 698. The last row is far from
    // every edge and shows the plain step.
    const Case table[] = {
        {-68, 300, VK_LEFT, -70, 300},  {894, 300, VK_RIGHT, 894, 300},  // 70 pixels of the sprite beyond the right edge
        {892, 300, VK_RIGHT, 894, 300}, {500, 3, VK_UP, 500, 0},        {500, 696, VK_DOWN, 500, 698},
        {500, 400, VK_UP, 500, 395},
    };
    for (const Case& c : table) {
        TheShip().x = c.x;
        TheShip().y = c.y;
        Hold({c.key});
        UpdatePlayer();
        EXPECT_EQ(TheShip().x, c.expectX) << c.x << "," << c.y;
        EXPECT_EQ(TheShip().y, c.expectY) << c.x << "," << c.y;
    }
    // Opposite keys cancel; a diagonal moves 5 pixels on each axis; joystick flags count as keys.
    TheShip().x = 400;
    TheShip().y = 400;
    Hold({VK_LEFT, VK_RIGHT, VK_UP});
    // Right is now given by key and joystick at once but counts as a single step. Otherwise the
    // ship would end at 405 and not stay at 400.
    InputState.JoyRight = 1;
    UpdatePlayer();
    EXPECT_EQ(TheShip().x, 400);
    EXPECT_EQ(TheShip().y, 395);
    // JoyRight is still set after the keys are released, so the joystick alone moves the ship from
    // 400 to 405.
    Hold({});
    UpdatePlayer();
    EXPECT_EQ(TheShip().x, 405);
}

TEST_F(GameTest, LastHeldWeaponWins)
{
    struct Case {
        std::vector<int> keys;
        std::vector<int> buttons;
        int32_t kind;
        int32_t offset;
    };
    // Where several weapons are held, ShotC wins over ShotB and ShotB over ShotA, whether they
    // come from keys or buttons. The offset is added to the ship's x: ShotA from a ship at 300
    // starts at 382.
    const std::vector<Case> table = {
        {{VK_CONTROL}, {}, ShotA, 82},
        {{VK_SHIFT}, {}, ShotB, 75},
        {{VK_SPACE}, {}, ShotC, 70},
        {{VK_CONTROL, VK_SPACE}, {}, ShotC, 70},
        {{VK_CONTROL, VK_SHIFT}, {}, ShotB, 75},
        {{VK_SPACE}, {0}, ShotC, 70},
        {{}, {1}, ShotB, 75},
        {{}, {0, 1, 2}, ShotC, 70},
    };
    for (const Case& c : table) {
        ListClear(PlayerShots);
        HeadlessReleaseKeys();
        for (int key : c.keys)
            HeadlessSetKey(key, true);
        for (int b = 0; b < 3; b++)
            InputState.JoyButtons[b] = 0;
        for (int b : c.buttons)
            InputState.JoyButtons[b] = 1;
        // A cooldown below 0 lets the shot go in this very update, which leaves it at 4 for the
        // next one.
        FireCooldown = -1;
        TheShip().x = 300;
        TheShip().y = 500;
        UpdatePlayer();
        ASSERT_EQ(ListCount(PlayerShots), 1);
        const GameObject& shot = ListFirst(PlayerShots)->value;
        EXPECT_EQ(shot.kind, c.kind);
        EXPECT_EQ(shot.x, 300 + c.offset);
        EXPECT_EQ(shot.y, 500);
        EXPECT_EQ(shot.hitPoints, 10);
        EXPECT_EQ(shot.damage, c.kind == ShotA ? 50 : c.kind == ShotB ? 30 : 20);
        EXPECT_EQ(FireCooldown, 4);
    }
}

TEST_F(GameTest, FireRateAndFlashSequenceWhileHeld)
{
    // The flash index per frame: 10 frames of the empty first frame, then 1, 2, 3 once each,
    // then every chain frame for 5 frames in turn.
    std::vector<int32_t> expectedFlash;
    // A flash frame with duration 10 lasts 10 updates and one with 0 lasts a single update. These
    // set-up durations hold for the first lap only; from the second on, each frame has been given
    // 5 updates.
    for (int i = 0; i < 10; i++)
        expectedFlash.push_back(0);
    for (int32_t f : {1, 2, 3})
        expectedFlash.push_back(f);
    for (int32_t f : {0, 1, 2, 3, 0, 1})
        for (int i = 0; i < 5; i++)
            expectedFlash.push_back(f);

    Hold({VK_CONTROL});
    std::vector<int> shotFrames;
    std::vector<int32_t> flash;
    for (int frame = 1; frame <= (int)expectedFlash.size(); frame++) {
        int before = ListCount(PlayerShots);
        UpdatePlayer();
        if (ListCount(PlayerShots) > before)
            shotFrames.push_back(frame);
        flash.push_back(ChainIndex(FlashFirstFrame, FlashFrame));
    }
    // The cooldown falls from 10 to -1 in 11 updates, so the 12th fires. That update leaves 4,
    // update 17 leaves -1, and update 18 fires again: one shot every 6 updates.
    EXPECT_EQ(shotFrames, (std::vector<int>{12, 18, 24, 30, 36, 42}));
    EXPECT_EQ(flash, expectedFlash);

    // Releasing fire freezes the cooldown and the flash; pressing again goes on from there.
    int32_t cooldown = FireCooldown;
    AnimFrame* shown = FlashFrame;
    // The running countdown is kept in the frame's own duration, so comparing the pointer alone
    // would miss a flash that went on counting.
    int32_t d = FlashFrame->duration;
    Hold({});
    for (int i = 0; i < 20; i++)
        UpdatePlayer();
    EXPECT_EQ(FireCooldown, cooldown);
    EXPECT_EQ(FlashFrame, shown);
    EXPECT_EQ(FlashFrame->duration, d);
    // A different weapon key is used here, and the cooldown still goes on from its old value: 4
    // after update 42, 3 after update 43, now 2.
    Hold({VK_SPACE});
    UpdatePlayer();
    EXPECT_EQ(FireCooldown, cooldown - 1);
}

TEST_F(GameTest, ShipDrawnBeforeItsMoveFlashAfterIt)
{
    const uint32_t shipColor = RgbToPixel(0, 0, 255);
    const uint32_t flashColor = RgbToPixel(0, 255, 255);
    // Plain colors tell the two sprites apart. The sheets are wide enough for the ship's three
    // frames of 200 pixels and the two flash pictures of 128.
    Sprites[Ship] = SolidSurface(600, 100, shipColor);
    Sprites[MuzzleFlash] = SolidSurface(256, 100, flashColor);
    FireCooldown = -1;
    FlashFrame = FlashFirstFrame->next;  // a visible flash frame with its countdown still running
    FlashFrame->duration = 3;
    TheShip().x = 400;
    TheShip().y = 500;
    TheShip().hitPoints = 0;  // and it dies this frame: still moves, fires and is drawn
    Hold({VK_RIGHT, VK_CONTROL});
    UpdatePlayer();
    ASSERT_EQ(ListCount(PlayerShots), 1);
    EXPECT_EQ(ListFirst(PlayerShots)->value.x, 482);
    EXPECT_EQ(ListFirst(PlayerShots)->value.y, 500);
    // Flash at (405 + 35, 500 - 50), 128 x 100, drawn before the ship at its old place (400, 500).
    EXPECT_EQ(PixelAt(440, 450), flashColor);
    EXPECT_EQ(PixelAt(439, 450), BackgroundColor);
    // The flash spans x 440 to 567 and y 450 to 549. Row 499 is the last one that the ship, drawn
    // over it from y 500, leaves visible.
    EXPECT_EQ(PixelAt(567, 499), flashColor);
    EXPECT_EQ(PixelAt(400, 500), shipColor);
    EXPECT_EQ(PixelAt(599, 599), shipColor);
    // Drawn after its move, the ship would cover x 405 to 604, so this pixel would have the ship's
    // color and the one at 400 would not.
    EXPECT_EQ(PixelAt(600, 550), BackgroundColor);
    EXPECT_EQ(PixelAt(399, 550), BackgroundColor);
    // Then the explosion at the hitbox after the move, and no health bar.
    EXPECT_TRUE(ListEmpty(Players));
    ASSERT_EQ(ListCount(Effects), 30);
    EXPECT_EQ(CountDrawn(49, 737, 152, 17), 0);
    for (ObjectNode<GameObject>* n = ListFirst(Effects); n; n = n->next) {
        if (n->value.kind == SmallExplosion) {
            // The hitbox after the move starts at (405 + 70, 500 + 20) = (475, 520) and measures
            // 60 x 40, which gives these bounds.
            EXPECT_GE(n->value.x, 475);
            EXPECT_LT(n->value.x, 535);
            EXPECT_GE(n->value.y, 520);
            EXPECT_LT(n->value.y, 560);
        }
    }
}

TEST_F(GameTest, HealthBarWidthsAndColors)
{
    const uint32_t green = RgbToPixel(0, 220, 0);
    struct Case {
        int32_t hitPoints;
        int32_t width;
        uint32_t color;
    };
    // The width is hitPoints * 150 / 1000, cut to a whole number: 659 gives 98.85 and so 98, 7
    // gives 1.05 and so 1, 6 gives 0.9 and so 0. The rows at 660, 659, 330 and 329 sit on both
    // sides of the color changes.
    const Case table[] = {
        {1000, 150, green},
        {660, 99, green},
        {659, 98, YellowColor},
        {330, 49, YellowColor},
        {329, 49, RedColor},
        {7, 1, RedColor},
        {6, 0, 0},
        {1, 0, 0},
    };
    for (const Case& c : table) {
        // Without this, the pixels of a wider bar from the row before would still be counted.
        ClearScreen();
        TheShip().hitPoints = c.hitPoints;
        UpdatePlayer();
        SCOPED_TRACE(c.hitPoints);
        EXPECT_EQ(CountDrawn(50, 738, 150, 15), c.width * 15);
        // An empty bar has no pixel to test, and 50 + 0 - 1 = 49 would already be on the outline.
        if (c.width > 0) {
            EXPECT_EQ(PixelAt(50, 738), c.color);
            EXPECT_EQ(PixelAt(50 + c.width - 1, 752), c.color);
        }
        // The white outline, drawn every frame, also around an empty bar.
        EXPECT_EQ(PixelAt(49, 737), WhiteColor);
        EXPECT_EQ(PixelAt(200, 753), WhiteColor);
        // The outline is two rows of 152 and two columns of 15, together 334 pixels. A full bar
        // adds 150 * 15 = 2250.
        EXPECT_EQ(CountDrawn(49, 737, 152, 17), c.width * 15 + 2 * 152 + 2 * 15);
    }
}

TEST_F(GameTest, WithoutTheShipNothingHappens)
{
    ListClear(Players);
    Hold({VK_CONTROL, VK_LEFT});
    AnimFrame* flash = FlashFrame;
    // Long enough to matter: with a ship, the held key would have fired by the 12th update.
    for (int i = 0; i < 30; i++)
        UpdatePlayer();
    EXPECT_EQ(FireCooldown, 10);
    EXPECT_EQ(FlashFrame, flash);
    EXPECT_EQ(FlashFrame->duration, 10);
    EXPECT_TRUE(ListEmpty(PlayerShots));
    // Not even the outline of the health bar is drawn without a ship.
    EXPECT_EQ(CountDrawn(0, 0, 1024, 768), 0);
}
