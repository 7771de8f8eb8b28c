// The one random source of the program, never seeded from the clock.
#pragma once

#include <cstdint>

// Generator state; starts at 1 and is never reseeded.
extern uint32_t RandState;

// Next value, 0 to 32767: state = state * 214013 + 2531011 (mod 2^32), bits 16 to 30.
int32_t Rand();
// a + Rand() % (b - a): a to b - 1; b must be greater than a.
int32_t RandRange(int32_t a, int32_t b);
// a + Rand() * (b - a) / 32767.0: a to b, both included. The game does not use it.
double RandFloat(double a, double b);
