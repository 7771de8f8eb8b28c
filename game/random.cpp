/*
 * Advances one shared linear congruential state, so equal states and equal call orders give equal
 * numbers.
 */
#include "game/random.h"

uint32_t RandState = 1;

int32_t Rand()
{
    RandState = RandState * 214013u + 2531011u;
    return (int32_t)((RandState >> 16) & 0x7FFF);
}

int32_t RandRange(int32_t a, int32_t b)
{
    return a + Rand() % (b - a);
}

double RandFloat(double a, double b)
{
    return a + Rand() * (b - a) / 32767.0;
}
