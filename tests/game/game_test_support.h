// Shared set-up of the game tests: a headless display, a fresh game state,
// and small helpers to look at what a frame drew.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ddraw.h"
#include "game/objects.h"

// Opens the headless display at 1024 x 768 x 16 once per process and sets Active.
void OpenTestDisplay();
// Empties every list and puts every counter of the game back to its start value.
void ResetGame();
// A color-keyed sprite sheet of the given size filled with one pixel value (not the key).
IDirectDrawSurface7* SolidSurface(int32_t width, int32_t height, uint32_t pixel);
// Clears DrawSurface to the background color.
void ClearScreen();
// Number of pixels in the rectangle that differ from the background color.
int32_t CountDrawn(int32_t x, int32_t y, int32_t width, int32_t height);
// Pixel of DrawSurface.
uint32_t PixelAt(int32_t x, int32_t y);
// The 0-based index of the object's current frame in its chain.
int32_t FrameIndex(const GameObject& object);
// Index of frame in the chain starting at first, or -1.
int32_t ChainIndex(const AnimFrame* first, const AnimFrame* frame);
// Durations of a chain's frames, in order.
std::vector<int32_t> ChainDurations(const AnimFrame* first);

// A fresh game on the headless display: state reset, then GameSetup (no data files).
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
