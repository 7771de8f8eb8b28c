// Each effect gets as many slots as may overlap themselves: starting a slot
// restarts it, so a shot fired while the last one still rings takes the next
// slot, in turn. The volumes keep the frequent sounds (the shots, about 17 a
// second while fire is held) well below the rare ones.
#include "sound/sound_effects.h"

#include "app/shell.h"
#include "gfx/display.h"
#include "sound/sound.h"

BYTE SoundEffectsWanted = 0;
BYTE SoundEffectsLoaded = 0;

struct EffectFile {
    const char* Path;
    int32_t Copies;  // slots, played in turn
    LONG Volume;     // hundredths of a dB
    bool FirstOnly;  // sounds once a run
};

static const EffectFile EffectFiles[SoundEffectCount] = {
    {"data\\sounds\\shot-a.wav", 3, -1000, false},       // EffectShotA
    {"data\\sounds\\shot-b.wav", 3, -1000, false},       // EffectShotB
    {"data\\sounds\\shot-c.wav", 3, -1000, false},       // EffectShotC
    {"data\\sounds\\enemy-shot.wav", 6, -1800, false},   // EffectEnemyShot
    {"data\\sounds\\hit.wav", 4, -1100, false},          // EffectEnemyHit
    {"data\\sounds\\ship-hit.wav", 3, -700, false},      // EffectShipHit
    {"data\\sounds\\explosion.wav", 4, -900, false},     // EffectExplosion
    {"data\\sounds\\explosion.wav", 1, 0, false},        // EffectShipExplosion
    {"data\\sounds\\boss-arrival.wav", 1, -300, false},  // EffectBossArrival
    {"data\\sounds\\boss-explosion.wav", 1, 0, false},   // EffectBossExplosion
    {"data\\sounds\\victory.wav", 1, -400, true},        // EffectVictory
    {"data\\sounds\\defeat.wav", 1, -400, true},         // EffectDefeat
};

// Pan at the screen's edges (hundredths of a dB taken off the far side).
static const LONG PanAtEdge = 1500;

static int32_t FirstSlot[SoundEffectCount];
static int32_t NextCopy[SoundEffectCount];
static bool Sounded[SoundEffectCount];

bool LoadSoundEffects()
{
    for (int32_t e = 0; e < SoundEffectCount; e++) {
        for (int32_t c = 0; c < EffectFiles[e].Copies; c++) {
            int32_t slot = LoadNextSound(EffectFiles[e].Path);
            if (slot < 0) {
                // The table is full only when something else loaded sounds first.
                if (!FatalErrorRan)
                    FatalError(MainWindow, "pWave-Open sounds");
                return false;
            }
            if (c == 0)
                FirstSlot[e] = slot;
        }
        NextCopy[e] = 0;
        Sounded[e] = false;
    }
    SoundEffectsLoaded = 1;
    return true;
}

void PlaySoundEffect(SoundEffect effect, int32_t x)
{
    if (!SoundEffectsLoaded || effect < 0 || effect >= SoundEffectCount)
        return;
    const EffectFile& file = EffectFiles[effect];
    if (file.FirstOnly && Sounded[effect])
        return;
    Sounded[effect] = true;
    int32_t half = ScreenWidth / 2;
    LONG pan = half > 0 ? (LONG)((int64_t)(x - half) * PanAtEdge / half) : 0;
    if (pan > PanAtEdge)
        pan = PanAtEdge;
    if (pan < -PanAtEdge)
        pan = -PanAtEdge;
    int32_t slot = FirstSlot[effect] + NextCopy[effect];
    NextCopy[effect] = (NextCopy[effect] + 1) % file.Copies;
    StartSoundOnce(pan, file.Volume, slot);
}
