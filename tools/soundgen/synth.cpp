/*
 * Renders a recipe to 16-bit samples. Synthesize adds its layers into a zeroed mix at four times
 * SoundRate, runs that through the low-pass and then the high-pass, and averages each group of
 * four values into one output sample. Layers share nothing but the mix, since each keeps its own
 * phase and noise state. Scaling to the recipe's peak comes last, because the filters, the
 * averaging and the closing fade all change the loudest value.
 */
#include "synth.h"

#include <cstddef>

static const int Oversample = 4;
static const double Pi = 3.14159265358979323846;
static const double EdgeFade = 0.003;  // seconds: every layer and the sound end without a click

// Holds for x of 0 or more, as the cast cuts toward zero: 1.25 gives 0.25.
static double Fraction(double x)
{
    return x - (double)(int64_t)x;
}

// Triangle between -1 and 1 at phase p (0..1).
static double TriangleAt(double p)
{
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}

static double Power(double x, int n)
{
    double r = 1;
    for (int i = 0; i < n; i++)
        r *= x;
    return r;
}

// A linear congruential step that relies on unsigned wrap-around at 32 bits. The low bits repeat
// soonest, so 8 are dropped; the 24 left, divided by 8388608 less 1, span -1 to just under 1.
static uint32_t NextNoise(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

static double EnvelopeAt(const Layer& layer, double t)
{
    if (t < 0 || t >= layer.Length)
        return 0;
    // An Attack of 0 starts at full level and skips the division. The decay below counts from the
    // layer's start, so it already lowers the rise.
    double level = layer.Attack > 0 && t < layer.Attack ? t / layer.Attack : 1;
    if (layer.DecayPower > 0)
        level *= Power(1 - t / layer.Length, layer.DecayPower);
    double left = layer.Length - t;
    if (left < EdgeFade)
        level *= left / EdgeFade;
    return level * layer.Level;
}

// Adds one layer into the oversampled mix.
static void AddLayer(const Layer& layer, std::vector<double>& mix, double rate)
{
    int64_t first = (int64_t)(layer.Start * rate);
    int64_t count = (int64_t)(layer.Length * rate);
    double phase = 0, vibrato = 0;
    uint32_t noiseState = layer.Seed;
    double held = (double)NextNoise(noiseState) / 8388608.0 - 1;
    // A layer reaching past the end of the sound is cut there.
    for (int64_t i = 0; i < count && first + i < (int64_t)mix.size(); i++) {
        double t = (double)i / rate;
        double hz = layer.FromHz + (layer.ToHz - layer.FromHz) * (t / layer.Length);
        if (layer.VibratoDepth > 0) {
            hz *= 1 + layer.VibratoDepth * TriangleAt(vibrato);
            vibrato = Fraction(vibrato + layer.VibratoHz / rate);
        }
        double value = 0;
        switch (layer.Shape) {
        case Wave::Square: value = phase < layer.Duty ? 1 : -1; break;
        case Wave::Saw: value = 1 - 2 * phase; break;
        case Wave::Triangle: value = TriangleAt(phase); break;
        case Wave::Noise: value = held; break;
        }
        // Noise at 11000 Hz steps by 11000 / 88200, about 0.125, so each random value is held for
        // about 8 mix entries.
        phase += hz / rate;
        if (phase >= 1) {
            phase = Fraction(phase);
            if (layer.Shape == Wave::Noise)
                held = (double)NextNoise(noiseState) / 8388608.0 - 1;
        }
        mix[(size_t)(first + i)] += value * EnvelopeAt(layer, t);
    }
}

std::vector<int16_t> Synthesize(const Recipe& recipe)
{
    const double rate = (double)SoundRate * Oversample;
    size_t total = (size_t)(recipe.Seconds * SoundRate);
    std::vector<double> mix(total * Oversample, 0.0);
    for (const Layer& layer : recipe.Layers)
        AddLayer(layer, mix, rate);

    // Two one-pole low-passes in a row (12 dB an octave); the coefficient w / (1 + w) stands
    // in for 1 - e^-w, close below a few kHz.
    double state = 0, state2 = 0;
    for (size_t i = 0; i < mix.size(); i++) {
        double u = (double)i / (double)mix.size();
        double cutoff = recipe.CutoffFrom + (recipe.CutoffTo - recipe.CutoffFrom) * u;
        double w = 2 * Pi * cutoff / rate;
        double a = w / (1 + w);
        state += a * (mix[i] - state);
        state2 += a * (state - state2);
        mix[i] = state2;
    }
    // A high-pass near 20 Hz takes off the offset of the unequal squares, which would thump.
    const double keep = 1 - 2 * Pi * 20 / rate;
    double lastIn = 0, lastOut = 0;
    for (size_t i = 0; i < mix.size(); i++) {
        double out = mix[i] - lastIn + keep * lastOut;
        lastIn = mix[i];
        lastOut = out;
        mix[i] = out;
    }

    std::vector<double> down(total, 0.0);
    double peak = 0;
    for (size_t i = 0; i < total; i++) {
        double sum = 0;
        for (int k = 0; k < Oversample; k++)
            sum += mix[i * Oversample + (size_t)k];
        double v = sum / Oversample;
        double left = (double)(total - i) / SoundRate;
        if (left < EdgeFade)
            v *= left / EdgeFade;
        down[i] = v;
        double a = v < 0 ? -v : v;
        if (a > peak)
            peak = a;
    }
    std::vector<int16_t> samples(total, 0);
    // Silence returns as zeros, since the scale divides by the peak.
    if (peak <= 0)
        return samples;
    double scale = recipe.Peak * 32767.0 / peak;
    for (size_t i = 0; i < total; i++) {
        double v = down[i] * scale;
        // The cast truncates, so half is added away from zero: a Peak of 0.80 gives 26213.6,
        // stored as 26214. A Peak above 1 would overflow.
        samples[i] = (int16_t)(v < 0 ? v - 0.5 : v + 0.5);
    }
    return samples;
}
