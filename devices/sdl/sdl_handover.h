// The hand-over of pictures from the game's thread to the presenter thread:
// three buffers, so that the game's thread never waits for the window and the
// presenter always shows the latest complete picture (older ones are dropped).
// Built on SDL's thread, lock and conditions.
#pragma once

#include <cstddef>
#include <cstdint>

// A picture handed over: the rows packed, the palette as 0xFFRRGGBB.
struct HandedPicture {
    uint8_t* Pixels;        // room for the picture, taken at the start
    int BytesPerPixel;      // 0 until a picture was put into this buffer
    uint32_t Palette[256];  // for 1 byte a pixel
};

// Takes three buffers of bytes each and starts the presenter thread, which calls show with
// each latest picture; false, with nothing started, when SDL gives no thread, lock or memory.
bool HandOverStart(size_t bytes, void (*show)(const HandedPicture& picture));
// Whether the presenter thread runs (between a successful start and the stop).
bool HandOverRunning();
// The game's thread: the buffer to fill with the next picture.
HandedPicture& HandOverBack();
// The game's thread: the filled buffer becomes the latest picture, and the presenter is woken
// unless it sleeps out its pace (it takes the latest picture when it wakes).
void HandOverPut();
// The game's thread, paced: false when the presenter will take no picture before the next one
// is put (the time between the last two puts from now), so this one need not be handed over; it
// then counts as put for that time. Always true without a pace.
bool HandOverWanted();
// Keeps the presenter from showing pictures until HandOverRelease, after waiting for the one
// it is on; holds nest.
void HandOverHold();
// Ends one HandOverHold; the presenter shows the latest picture again.
void HandOverRelease();
// Waits until the latest picture put has been shown; returns at once while held or stopped.
void HandOverWaitShown();
// Paces the presenter: after taking a picture it takes the next one no sooner than periodUs
// later (0, the default: each latest picture at once). The game's thread never waits for it.
void HandOverSetPeriod(uint64_t periodUs);
// Whether a picture put at now would never be shown (µs): the presenter takes none before due,
// and the next one, putIntervalUs later (0: not known yet), still comes before that.
bool HandOverPictureUnneeded(uint64_t due, uint64_t now, uint64_t putIntervalUs);
// When the presenter may take its next picture (µs), having taken one at now when it was due at
// due (0: none taken yet): a period after due, or after now when that was a period or more late.
uint64_t HandOverNextDue(uint64_t due, uint64_t now, uint64_t periodUs);
// Stops the presenter after the picture it is on, wakes every waiter and frees the buffers;
// harmless when not started. On the presenter thread itself (an exit from there) it only
// stops the thread from taking further pictures.
void HandOverStop();
