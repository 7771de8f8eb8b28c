// Each weapon fires every 6th frame while fire is held, so its shot must be
// over in about 60 ms and stay dull enough to hear for minutes: short, with
// the pitch sliding down and the highs taken off. The rarer events may be
// longer and louder.
#include "sounds.h"

static Layer Tone(Wave shape, double start, double length, double fromHz, double toHz, double level)
{
    Layer layer;
    layer.Shape = shape;
    layer.Start = start;
    layer.Length = length;
    layer.FromHz = fromHz;
    layer.ToHz = toHz;
    layer.Level = level;
    return layer;
}

static Layer WithDuty(Layer layer, double duty)
{
    layer.Duty = duty;
    return layer;
}

static Layer WithDecay(Layer layer, double attack, int power)
{
    layer.Attack = attack;
    layer.DecayPower = power;
    return layer;
}

static Layer WithSeed(Layer layer, uint32_t seed)
{
    layer.Seed = seed;
    return layer;
}

static Layer WithVibrato(Layer layer, double hz, double depth)
{
    layer.VibratoHz = hz;
    layer.VibratoDepth = depth;
    return layer;
}

// The blue lance: a thin bright zap falling an octave and a half.
static Recipe ShotA()
{
    return {"shot-a.wav",
            0.070,
            5000,
            1800,
            0.80,
            {WithDuty(Tone(Wave::Square, 0, 0.070, 1500, 520, 1.0), 0.25),
             WithDecay(WithSeed(Tone(Wave::Noise, 0, 0.012, 9000, 6000, 0.25), 11), 0.0005, 1)}};
}

// The twin orbs: two round blips a fifth apart, one behind the other.
static Recipe ShotB()
{
    return {"shot-b.wav",
            0.075,
            3200,
            2000,
            0.80,
            {WithDecay(Tone(Wave::Square, 0, 0.034, 880, 700, 1.0), 0.002, 1),
             WithDecay(Tone(Wave::Square, 0.030, 0.045, 1320, 1040, 0.8), 0.002, 2),
             Tone(Wave::Triangle, 0, 0.075, 440, 300, 0.5)}};
}

// The golden crescent: a warm saw swept down under a breath of noise.
static Recipe ShotC()
{
    return {"shot-c.wav",
            0.085,
            3600,
            1200,
            0.80,
            {Tone(Wave::Saw, 0, 0.085, 760, 380, 1.0), Tone(Wave::Saw, 0, 0.085, 766, 383, 0.6),
             WithSeed(Tone(Wave::Noise, 0, 0.040, 6000, 3000, 0.3), 23)}};
}

// An enemy's shot: lower and softer than the player's, so that the player's own stand out.
static Recipe EnemyShot()
{
    return {"enemy-shot.wav",
            0.100,
            2200,
            900,
            0.75,
            {Tone(Wave::Square, 0, 0.100, 560, 250, 1.0),
             WithDecay(Tone(Wave::Triangle, 0, 0.100, 280, 125, 0.6), 0.002, 1)}};
}

// A shot striking an enemy: a crisp tick of noise over a high ping.
static Recipe Hit()
{
    return {"hit.wav",
            0.050,
            9000,
            3000,
            0.80,
            {WithDecay(WithSeed(Tone(Wave::Noise, 0, 0.045, 11000, 5000, 1.0), 37), 0.0005, 3),
             WithDecay(WithDuty(Tone(Wave::Square, 0, 0.025, 2600, 1900, 0.4), 0.3), 0.0005, 2)}};
}

// An enemy's shot striking the ship: a dull thud with a falling growl, heavier than a hit.
static Recipe ShipHit()
{
    return {"ship-hit.wav",
            0.180,
            2400,
            500,
            0.90,
            {Tone(Wave::Square, 0, 0.180, 320, 80, 1.0), WithSeed(Tone(Wave::Noise, 0, 0.120, 3000, 800, 0.9), 41),
             WithDecay(Tone(Wave::Triangle, 0, 0.160, 160, 50, 0.8), 0.002, 1)}};
}

// An enemy destroyed: a burst of noise whose grain and brightness sink as it fades.
static Recipe Explosion()
{
    return {"explosion.wav",
            0.650,
            4500,
            250,
            0.95,
            {WithDecay(WithSeed(Tone(Wave::Noise, 0, 0.650, 4000, 500, 1.0), 53), 0.002, 2),
             WithDecay(Tone(Wave::Square, 0, 0.300, 110, 40, 0.5), 0.002, 2)}};
}

// The boss arrives: a two-tone alarm over a low drone, four times.
static Recipe BossArrival()
{
    Recipe recipe = {"boss-arrival.wav", 1.400, 2000, 1400, 0.90, {}};
    for (int i = 0; i < 4; i++) {
        double t = 0.32 * i;
        recipe.Layers.push_back(WithDecay(Tone(Wave::Saw, t, 0.16, 330, 330, 1.0), 0.010, 0));
        recipe.Layers.push_back(WithDecay(Tone(Wave::Saw, t + 0.16, 0.16, 247, 247, 1.0), 0.010, 0));
    }
    recipe.Layers.push_back(WithDecay(Tone(Wave::Square, 0, 1.400, 55, 52, 0.6), 0.050, 1));
    return recipe;
}

// The boss destroyed: a long rumbling explosion with three blasts inside it.
static Recipe BossExplosion()
{
    Recipe recipe = {"boss-explosion.wav", 2.200, 3500, 150, 0.95, {}};
    recipe.Layers.push_back(WithDecay(WithSeed(Tone(Wave::Noise, 0, 2.200, 2500, 200, 1.0), 61), 0.003, 2));
    for (int i = 0; i < 3; i++)
        recipe.Layers.push_back(
            WithDecay(WithSeed(Tone(Wave::Noise, 0.25 + 0.30 * i, 0.50, 3500, 600, 0.8), 67 + (uint32_t)i), 0.002, 2));
    recipe.Layers.push_back(WithDecay(Tone(Wave::Square, 0, 1.200, 70, 28, 0.6), 0.003, 2));
    return recipe;
}

// Victory: a rising major arpeggio ending on a held, trembling note, with a bass below.
static Recipe Victory()
{
    const double notes[] = {523.25, 659.26, 783.99};  // C5, E5, G5
    Recipe recipe = {"victory.wav", 1.300, 4000, 3000, 0.85, {}};
    for (int i = 0; i < 3; i++)
        recipe.Layers.push_back(WithDecay(Tone(Wave::Square, 0.12 * i, 0.13, notes[i], notes[i], 1.0), 0.003, 1));
    recipe.Layers.push_back(
        WithVibrato(WithDecay(Tone(Wave::Square, 0.36, 0.94, 1046.5, 1046.5, 1.0), 0.003, 2), 6, 0.008));
    recipe.Layers.push_back(WithDecay(Tone(Wave::Triangle, 0.36, 0.94, 261.63, 261.63, 0.8), 0.003, 2));
    return recipe;
}

// Defeat: a slow chromatic fall that sags at its end.
static Recipe Defeat()
{
    const double notes[] = {392.00, 369.99, 349.23};  // G4, F#4, F4
    Recipe recipe = {"defeat.wav", 1.600, 1800, 700, 0.85, {}};
    for (int i = 0; i < 3; i++)
        recipe.Layers.push_back(WithDecay(Tone(Wave::Saw, 0.26 * i, 0.26, notes[i], notes[i], 1.0), 0.005, 1));
    recipe.Layers.push_back(
        WithVibrato(WithDecay(Tone(Wave::Saw, 0.78, 0.82, 329.63, 196.00, 1.0), 0.005, 1), 5, 0.02));
    recipe.Layers.push_back(WithDecay(Tone(Wave::Triangle, 0, 1.600, 98.00, 82.41, 0.7), 0.020, 1));
    return recipe;
}

std::vector<Recipe> SoundRecipes()
{
    return {BossArrival(), BossExplosion(), Defeat(), EnemyShot(), Explosion(), Hit(),
            ShipHit(),     ShotA(),         ShotB(),  ShotC(),     Victory()};
}
