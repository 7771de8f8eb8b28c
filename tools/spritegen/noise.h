// Deterministic randomness for the artwork: a small generator with its own
// state, and smooth value noise built on an integer hash.
#pragma once

#include <cstdint>

struct Random {
    uint64_t State;
};

// A generator started from seed.
Random MakeRandom(uint64_t seed);
// Next value in [0, 1).
double NextUnit(Random& random);
// Next value in [a, b).
double NextRange(Random& random, double a, double b);

// Hash of a lattice point, in [0, 1).
double HashUnit(int x, int y, uint32_t seed);
// Smooth value noise in [0, 1) at a point (one lattice cell per unit).
double ValueNoise(double x, double y, uint32_t seed);
// Sum of octaves of value noise, normalised to [0, 1).
double Fbm(double x, double y, int octaves, uint32_t seed);
