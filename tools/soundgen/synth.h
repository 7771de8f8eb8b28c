// The synthesiser of the sound effects: layers of square, saw, triangle and
// noise oscillators with pitch slides, envelopes and vibrato, summed and
// passed through a sliding low-pass, rendered four times over the output
// rate and averaged down. Only arithmetic, no library functions: the same
// recipe gives the same samples everywhere.
#pragma once

#include <cstdint>
#include <vector>

enum class Wave {
    Square,    // Duty sets the share of the period spent high
    Saw,       // falls from 1 to -1 each period
    Triangle,  // softer, little above the fundamental
    Noise,     // a new random value at every step of FromHz..ToHz (the lower, the more rumble)
};

// One oscillator with its envelope, placed in time within the sound.
struct Layer {
    Wave Shape = Wave::Square;
    double Start = 0;         // seconds into the sound
    double Length = 0.1;      // seconds
    double FromHz = 440;      // pitch (or noise step rate) at the start,
    double ToHz = 440;        // sliding linearly to this at the end
    double Duty = 0.5;        // square waves only
    double Attack = 0.002;    // seconds of linear rise
    int DecayPower = 2;       // after the attack the level falls as (1 - t / Length) to this power; 0 holds it
    double Level = 1;         // relative to the other layers
    double VibratoHz = 0;     // triangle wobble of the pitch,
    double VibratoDepth = 0;  // as a share of it
    uint32_t Seed = 1;        // noise only
};

struct Recipe {
    const char* Name;   // file name below data/sounds/
    double Seconds;     // whole length
    double CutoffFrom;  // low-pass cut-off (Hz) at the start,
    double CutoffTo;    // sliding linearly to this at the end
    double Peak;        // loudest sample as a share of full scale
    std::vector<Layer> Layers;
};

// Output rate of every effect (samples per second).
const int SoundRate = 22050;

// The recipe's samples at SoundRate, 16-bit mono.
std::vector<int16_t> Synthesize(const Recipe& recipe);
