// Explosion bursts, the life of effects, the star field's twinkle, the prototype gallery.
#include "game_test_support.h"

#include "game/effects.h"
#include "game/objects.h"
#include "game/random.h"
#include "game/world.h"
#include "gfx/draw.h"

// Each test sets up the global lists and surfaces, calls one spawn or update function, and checks
// the objects it left or the pixels it drew. Random results are checked by replay: RandState is
// saved before the call and put back after it, and the test then makes the same draws itself.
// Those replays depend on the number and order of draws, so an added or reordered Rand call in the
// game code fails them even when every value stays in range.
TEST_F(GameTest, ExplosionBurstRangesOrderAndDraws)
{
    struct Range {
        int32_t lo, hi;
    };
    struct Piece {
        int32_t kind;
        Range x, y, life;
    };
    // Bounds are inclusive. For the box at (100, 200) sized 24 by 40, small pieces start inside
    // it, x 100 to 100 + 24 - 1 = 123, while large ones may also start up to 48 further left or
    // up, x from 52 and y from 152.
    const Piece large = {LargeExplosion, {52, 123}, {152, 239}, {40, 79}};
    const Piece small = {SmallExplosion, {100, 123}, {200, 239}, {60, 119}};
    std::vector<std::vector<int32_t>> seenMin(2, std::vector<int32_t>(3, 1 << 30));
    std::vector<std::vector<int32_t>> seenMax(2, std::vector<int32_t>(3, -(1 << 30)));
    for (int burst = 0; burst < 200; burst++) {
        ListClear(Effects);
        uint32_t state = RandState;
        SpawnExplosion(100, 200, 24, 40);
        uint32_t after = RandState;
        RandState = state;
        // Thirty pieces with three draws each. The replay ends on the state the burst left, so the
        // next burst continues the sequence instead of repeating this one.
        for (int i = 0; i < 90; i++)
            Rand();
        ASSERT_EQ(RandState, after);  // 90 draws per burst
        ASSERT_EQ(ListCount(Effects), 30);
        int i = 0;
        for (ObjectNode<GameObject>* n = ListFirst(Effects); n; n = n->next, i++) {
            const Piece& expect = i < 15 ? large : small;
            const GameObject& p = n->value;
            ASSERT_EQ(p.kind, expect.kind);
            ASSERT_EQ(p.animCountdown, 0);
            ASSERT_EQ(p.currentFrame, p.firstFrame);
            const int32_t values[3] = {p.x, p.y, p.hitPoints};
            const Range ranges[3] = {expect.x, expect.y, expect.life};
            for (int v = 0; v < 3; v++) {
                ASSERT_GE(values[v], ranges[v].lo);
                ASSERT_LE(values[v], ranges[v].hi);
                // Index 0 holds the large pieces and 1 the small ones.
                seenMin[i >= 15][v] = std::min(seenMin[i >= 15][v], values[v]);
                seenMax[i >= 15][v] = std::max(seenMax[i >= 15][v], values[v]);
            }
        }
    }
    // The extremes must be met exactly, which catches a range that is too narrow. 200 bursts give
    // 3000 samples per kind, against 88 possible values in the widest range.
    EXPECT_EQ(seenMin[0], (std::vector<int32_t>{52, 152, 40}));
    EXPECT_EQ(seenMax[0], (std::vector<int32_t>{123, 239, 79}));
    EXPECT_EQ(seenMin[1], (std::vector<int32_t>{100, 200, 60}));
    EXPECT_EQ(seenMax[1], (std::vector<int32_t>{123, 239, 119}));

    // Each piece draws x, y, life in this order.
    ListClear(Effects);
    uint32_t state = RandState;
    SpawnExplosion(100, 200, 24, 40);
    RandState = state;
    const GameObject& first = ListFirst(Effects)->value;
    // RandRange leaves out its upper bound, hence 124 here for a largest x of 123. The three
    // checks must stay in this order, as each one advances RandState.
    EXPECT_EQ(first.x, RandRange(52, 124));
    EXPECT_EQ(first.y, RandRange(152, 240));
    EXPECT_EQ(first.hitPoints, RandRange(40, 80));
}

TEST_F(GameTest, EffectLivesItsFramesThenGoesUndrawn)
{
    // Drawn in as many updates as its life, removed in the next; a spark's life is 10.
    const uint32_t color = RgbToPixel(255, 0, 0);
    // All nine cells of the strip have one color, so the pixel test works whichever animation
    // frame is shown.
    Sprites[SmallExplosion] = SolidSurface(9 * 32, 32, color);
    for (int32_t life : {1, 10}) {
        ListClear(Effects);
        GameObject e = SpawnFromPrototype(SmallExplosion);
        e.x = 300;
        e.y = 300;
        e.hitPoints = life;
        ListAppend(Effects, e);
        int drawn = 0;
        int update = 0;
        while (!ListEmpty(Effects)) {
            // Without the clear, a pixel left from the previous update would count as drawn.
            ClearScreen();
            UpdateEffects();
            update++;
            if (PixelAt(310, 310) == color)
                drawn++;
            // Stops the loop if the effect is never removed.
            ASSERT_LE(update, 20);
        }
        EXPECT_EQ(drawn, life);
        EXPECT_EQ(update, life + 1);
    }
    // An empty list is left alone.
    UpdateEffects();
    EXPECT_TRUE(ListEmpty(Effects));
}

TEST_F(GameTest, StarsTwinkleInTheTwelfthFrameThenOutOfStep)
{
    std::vector<int32_t> frameOfFirst;
    for (int frame = 1; frame <= 12; frame++) {
        UpdateStars();
        // The twelfth update fits a starting countdown of 10: eleven updates take it to -1, and
        // the next one twinkles.
        for (ObjectNode<Star>* n = ListFirst(Stars); n; n = n->next)
            ASSERT_EQ(n->value.frame, frame < 12 ? 0 : 1) << "frame " << frame;
    }
    // Each twinkle drew a new countdown of 5 to 14.
    for (ObjectNode<Star>* n = ListFirst(Stars); n; n = n->next) {
        EXPECT_GE(n->value.twinkleCountdown, 5);
        EXPECT_LT(n->value.twinkleCountdown, 15);
    }

    // A countdown of 0 does not twinkle yet; the one after does, and frame 2 wraps to 0.
    Star& star = ListFirst(Stars)->value;
    star.twinkleCountdown = 0;
    star.frame = 2;
    UpdateStars();
    EXPECT_EQ(star.frame, 2);
    EXPECT_EQ(star.twinkleCountdown, -1);
    UpdateStars();
    EXPECT_EQ(star.frame, 0);
}

TEST_F(GameTest, StarsDrawnFromTheirTwinkleCell)
{
    const uint32_t cells[3] = {RgbToPixel(255, 0, 0), RgbToPixel(0, 255, 0), RgbToPixel(0, 0, 255)};
    StarSurface = SolidSurface(48, 16, cells[0]);
    FillRectTo(16, 0, 16, 16, cells[1], StarSurface);
    FillRectTo(32, 0, 16, 16, cells[2], StarSurface);
    Star& star = Stars.tail->value;
    star.x = 1000;  // partly off the right edge
    star.y = 760;
    star.frame = 1;
    // High enough that the update does not twinkle, so the star is still on cell 1, x 16 to 31 of
    // the strip, when drawn.
    star.twinkleCountdown = 5;
    UpdateStars();
    EXPECT_EQ(PixelAt(1000, 760), cells[1]);
    EXPECT_EQ(PixelAt(1015, 767), cells[1]);
}

TEST_F(GameTest, PrototypeGalleryStepsThePrototypes)
{
    DrawPrototypes();
    const GameObject& ship = ListFirst(Prototypes)->value;
    EXPECT_EQ(FrameIndex(ship), 1);
    EXPECT_EQ(ship.animCountdown, 1);
    // Hitbox outline of the ship in red at (482, 658).
    EXPECT_EQ(PixelAt(482, 658), RedColor);
    // The opposite corner: 482 + 60 - 1 and 658 + 40 - 1, for a box of 60 by 40.
    EXPECT_EQ(PixelAt(541, 697), RedColor);
    // Spawns now start from the stepped state.
    EXPECT_EQ(FrameIndex(SpawnFromPrototype(SmallExplosion)), 1);
}
