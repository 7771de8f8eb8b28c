/*
 * Supplies repeatable randomness in two forms: a stream of numbers whose state advances with each
 * draw, and smooth noise that depends only on position and seed. Fbm sums layers of ValueNoise,
 * which blends HashUnit values at the corners of a grid cell.
 */
#include "noise.h"

#include <cmath>

Random MakeRandom(uint64_t seed)
{
    return Random{seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull};
}

// splitmix64 steps.
static uint64_t NextBits(Random& random)
{
    uint64_t z = (random.State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double NextUnit(Random& random)
{
    // The top 53 bits fill a double exactly, so the result is at least 0 and below 1.
    return (NextBits(random) >> 11) * (1.0 / 9007199254740992.0);
}

double NextRange(Random& random, double a, double b)
{
    return a + (b - a) * NextUnit(random);
}

double HashUnit(int x, int y, uint32_t seed)
{
    uint32_t h = (uint32_t)x * 0x8DA6B343u ^ (uint32_t)y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return (h >> 8) * (1.0 / 16777216.0);
}

double ValueNoise(double x, double y, uint32_t seed)
{
    // Floor, not a plain cast, keeps cells even below zero: -0.25 lies in cell -1 at 0.75.
    double fx = std::floor(x), fy = std::floor(y);
    int ix = (int)fx, iy = (int)fy;
    double tx = x - fx, ty = y - fy;
    // Eases the blend so the slope is zero at cell borders and no creases show; 0.25 becomes about
    // 0.156.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    double a = HashUnit(ix, iy, seed), b = HashUnit(ix + 1, iy, seed);
    double c = HashUnit(ix, iy + 1, seed), d = HashUnit(ix + 1, iy + 1, seed);
    double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

double Fbm(double x, double y, int octaves, uint32_t seed)
{
    double sum = 0, amplitude = 1, total = 0;
    for (int i = 0; i < octaves; i++) {
        sum += ValueNoise(x, y, seed + (uint32_t)i * 101u) * amplitude;
        total += amplitude;
        amplitude *= 0.5;
        // The uneven factor and the shift keep the grids of the layers from lining up.
        x = x * 2.03 + 17.1;
        y = y * 2.03 + 5.3;
    }
    // Dividing by the summed weights, 1.875 for four octaves, keeps the result within 0..1. At
    // least one octave is needed.
    return sum / total;
}
