// The game's sound effects on the table: nothing plays before they are loaded,
// each effect's slots are played in turn so that a sound does not cut itself
// off, the outcome jingles sound once, the pan follows the event's column, and
// a missing file stops the start with the table's own report.
#include "sound/sound_effects.h"
#include "sound_table_fixture.h"

#include <unistd.h>

#include <climits>
#include <cmath>

namespace {

class SoundEffectsTable : public SoundTable {
protected:
    void SetUp() override
    {
        SoundTable::SetUp();
        ASSERT_NE(getcwd(Previous, sizeof Previous), nullptr);
        // The effects are read from data/sounds below the working folder, as in the game.
        ASSERT_EQ(chdir(KELMAR_SOURCE_DIR), 0);
        SoundEffectsLoaded = 0;
    }
    void TearDown() override
    {
        SoundEffectsLoaded = 0;
        EXPECT_EQ(chdir(Previous), 0);
        SoundTable::TearDown();
    }
    int Playing() const
    {
        int n = 0;
        for (int32_t slot = 0; slot < NextSoundSlot; slot++)
            n += IsSoundPlaying(slot);
        return n;
    }
    char Previous[PATH_MAX] = {};
};

TEST_F(SoundEffectsTable, NothingSoundsUntilLoaded)
{
    PlaySoundEffect(EffectExplosion, 512);
    EXPECT_EQ(NextSoundSlot, 0);
    EXPECT_EQ(SoundingFrames(Pull(4410)), 0u);
    ASSERT_TRUE(LoadSoundEffects());
    EXPECT_EQ(NewBoxes(), 0u);
    EXPECT_EQ(SoundEffectsLoaded, 1);
    EXPECT_GT(NextSoundSlot, (int32_t)SoundEffectCount);  // more than one slot for the overlapping ones
    EXPECT_EQ(Playing(), 0);
    PlaySoundEffect(EffectExplosion, 512);
    EXPECT_EQ(Playing(), 1);
    EXPECT_GT(SoundingFrames(Pull(4410)), 0u);
}

TEST_F(SoundEffectsTable, ShotsEveryMomentRingOutInSlotsOfTheirOwn)
{
    ASSERT_TRUE(LoadSoundEffects());
    // A shot every 6th frame (60 ms); each lasts about 70 ms, so two ring at once.
    for (int i = 0; i < 3; i++) {
        PlaySoundEffect(EffectShotA, 512);
        EXPECT_EQ(Playing(), i == 0 ? 1 : 2) << "shot " << i;
        Pull(2646);
    }
    // Three shots at once each take a slot of their own.
    for (int i = 0; i < 3; i++)
        PlaySoundEffect(EffectShotB, 512);
    EXPECT_EQ(Playing(), 4);
}

TEST_F(SoundEffectsTable, OutcomeSoundsOnlyTheFirstTime)
{
    ASSERT_TRUE(LoadSoundEffects());
    PlaySoundEffect(EffectVictory, 512);
    size_t alone = SoundingFrames(Pull(44100 * 3));
    ASSERT_GT(alone, 44100u);
    // Called in every frame the text is shown: the jingle is not started again.
    PlaySoundEffect(EffectVictory, 512);
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(SoundingFrames(Pull(44100)), 0u);
    // Other effects still sound.
    PlaySoundEffect(EffectEnemyHit, 512);
    EXPECT_EQ(Playing(), 1);
}

TEST_F(SoundEffectsTable, PanFollowsTheColumn)
{
    ASSERT_TRUE(LoadSoundEffects());
    struct Case {
        int32_t X;
        double LeftOverRightDb;  // at least, or at most when negative
    };
    for (const Case& c : {Case{0, 12}, Case{1023, -12}, Case{512, 0}}) {
        PlaySoundEffect(EffectShipHit, c.X);
        std::vector<int16_t> out = Pull(44100 / 4);
        double db = Decibels(Rms(Channel(out, 0)), Rms(Channel(out, 1)));
        if (c.LeftOverRightDb > 0) {
            EXPECT_GT(db, c.LeftOverRightDb) << c.X;
        } else if (c.LeftOverRightDb < 0) {
            EXPECT_LT(db, c.LeftOverRightDb) << c.X;
        } else {
            EXPECT_NEAR(db, 0, 0.01) << c.X;
        }
    }
}

TEST_F(SoundEffectsTable, MissingFileStopsTheStart)
{
    ASSERT_EQ(chdir(Dir.Path("").c_str()), 0);
    EXPECT_FALSE(LoadSoundEffects());
    EXPECT_EQ(SoundEffectsLoaded, 0);
    ASSERT_EQ(NewBoxes(), 1u);
    EXPECT_EQ(HeadlessMessageBoxes().back().Text, FatalText("pWave-Open sounds"));
    PlaySoundEffect(EffectShotA, 512);
    EXPECT_EQ(Playing(), 0);
}

}  // namespace
