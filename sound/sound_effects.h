// The game's sound effects, played on request: loaded into the sound buffer
// table at setup, started at the frame of each event, panned by where on the
// screen it happens. They follow the game and never change it; until they are
// loaded every call here returns at once.
#pragma once

#include "win32_types.h"

#include <cstdint>

// The events that sound.
enum SoundEffect : int32_t {
    EffectShotA,          // the blue lance leaves the ship
    EffectShotB,          // the twin orbs
    EffectShotC,          // the golden crescent
    EffectEnemyShot,      // an enemy fires
    EffectEnemyHit,       // a player's shot strikes an enemy (its spark)
    EffectShipHit,        // an enemy's shot strikes the ship
    EffectExplosion,      // an enemy is destroyed
    EffectShipExplosion,  // the ship is destroyed
    EffectBossArrival,    // the boss enters
    EffectBossExplosion,  // the boss is destroyed
    EffectVictory,        // the victory text is shown (sounds the first time only)
    EffectDefeat,         // the defeat text is shown (sounds the first time only)
    SoundEffectCount
};

// Set by the program's entry before WinMain when the player asked for sound effects.
extern BYTE SoundEffectsWanted;
// Set once every effect is loaded; the events sound only then.
extern BYTE SoundEffectsLoaded;

// Loads every effect from data\sounds into slots of its own; false after a failed load's FatalError.
bool LoadSoundEffects();
// Starts the effect of an event at screen column x (pixels), panned by it; nothing until loaded.
void PlaySoundEffect(SoundEffect effect, int32_t x);
