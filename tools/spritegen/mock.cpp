/*
 * Composes one still frame by copying cells out of the sheets onto a flat background, back to
 * front, so later pieces cover earlier ones. Positions are fixed or come from MockRand, whose
 * state is shared by the whole frame: adding, removing or reordering a call shifts every random
 * position after it. The finished frame is reduced to 5-6-5 color in place at the end.
 */
#include "mock.h"

#include <cstdint>

// The game's own random source, so the stars lie where the game puts them.
static uint32_t MockRandState = 1;

static int MockRand()
{
    // Unsigned arithmetic wraps at 32 bits by design. The result is bits 16..30, so 0..32767; from
    // state 1 the first value is 2745024 >> 16 = 41.
    MockRandState = MockRandState * 214013u + 2531011u;
    return (int)((MockRandState >> 16) & 0x7FFF);
}

static void Blit(Image& frame, const Image& sheet, int x, int y, int srcX, int srcY, int w, int h)
{
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            int dx = x + i, dy = y + j, sx = srcX + i, sy = srcY + j;
            // Clips pixel by pixel, so a piece may hang over any edge of the frame, as stars and
            // bursts do.
            if (dx < 0 || dy < 0 || dx >= frame.Width || dy >= frame.Height)
                continue;
            if (sx < 0 || sy < 0 || sx >= sheet.Width || sy >= sheet.Height)
                continue;
            size_t s = (size_t)sy * sheet.Width + sx, d = (size_t)dy * frame.Width + dx;
            // Pixels are either copied whole or skipped; there is no blending, and what lies
            // beneath shows through the skipped ones.
            if (!sheet.Opaque[s])
                continue;
            for (int c = 0; c < 3; c++)
                frame.Rgb[d * 3 + c] = sheet.Rgb[s * 3 + c];
        }
}

Image MockFrame(const std::map<std::string, Image>& sheets)
{
    Image frame = MakeImage(1024, 768);
    for (size_t k = 0; k < frame.Opaque.size(); k++) {
        frame.Opaque[k] = 1;
        frame.Rgb[k * 3] = frame.Rgb[k * 3 + 1] = frame.Rgb[k * 3 + 2] = 15;
    }
    auto sheet = [&](const char* name) -> const Image& { return sheets.at(name); };

    // Restart the sequence so that every call gives the same frame.
    MockRandState = 1;
    for (int i = 0; i < 300; i++) {
        int x = MockRand() % 1024;
        int y = MockRand() % 768;
        // The star cells take turns: dim, bright, brightest.
        Blit(frame, sheet("star.bmp"), x, y, 16 * (i % 3), 0, 16, 16);
    }
    Blit(frame, sheet("boss-1.bmp"), 392, 20, 0, 0, 240, 190);
    Blit(frame, sheet("enemy-01.bmp"), 120, 150, 0, 0, 80, 59);
    Blit(frame, sheet("enemy-01.bmp"), 230, 90, 0, 0, 80, 59);
    Blit(frame, sheet("enemy-02.bmp"), 700, 230, 0, 0, 77, 48);
    Blit(frame, sheet("enemy-03.bmp"), 860, 120, 0, 0, 48, 85);
    Blit(frame, sheet("enemy-04.bmp"), 160, 330, 0, 0, 112, 56);
    Blit(frame, sheet("box.bmp"), 760, 420, 0, 0, 135, 90);
    Blit(frame, sheet("power.bmp"), 60, 520, 96, 0, 48, 48);
    // Enemy bolts under the shooters.
    Blit(frame, sheet("shot.bmp"), 492, 240, 0, 0, 24, 25);
    Blit(frame, sheet("shot.bmp"), 492, 320, 24, 0, 24, 25);
    Blit(frame, sheet("shot.bmp"), 152, 260, 48, 0, 24, 25);
    Blit(frame, sheet("shot.bmp"), 718, 330, 0, 0, 24, 25);
    // The ship at its start, firing: shots of the three weapons up its line.
    int sx = 412, sy = 600;
    Blit(frame, sheet("shot-01.bmp"), sx + 82, sy - 70, 0, 0, 35, 53);
    Blit(frame, sheet("shot-02.bmp"), sx + 75, sy - 190, 0, 0, 48, 33);
    Blit(frame, sheet("shot-03.bmp"), sx + 70, sy - 300, 0, 0, 60, 32);
    // The flash goes in before the ship, so the hull covers the part that overlaps it.
    Blit(frame, sheet("fire.bmp"), sx + 35, sy - 50, 128, 0, 128, 100);
    Blit(frame, sheet("ship.bmp"), sx, sy, 0, 0, 200, 100);
    // Bursts as the game makes them: 15 large then 15 small pieces over a hitbox,
    // the pieces of one kind all showing the same frame.
    static const int bursts[][6] = {{600, 480, 40, 40, 2, 3}, {880, 610, 24, 40, 6, 7}, {470, 140, 70, 40, 0, 1}};
    // Each row is hitbox x, y, width and height, then the frame of the large pieces and the frame
    // of the small ones.
    for (const auto& b : bursts) {
        for (int k = 0; k < 15; k++) {
            // The range starts 48 before the hitbox so that large pieces spill over its near
            // sides: for the first burst x runs from 552 to 639.
            int x = b[0] - 48 + MockRand() % (b[2] + 48), y = b[1] - 48 + MockRand() % (b[3] + 48);
            Blit(frame, sheet("explo-02.bmp"), x, y, 64 * b[4], 0, 64, 64);
        }
        for (int k = 0; k < 15; k++) {
            // Small pieces start inside the hitbox, x 600 to 639 in the first burst, and lie on
            // top of the large ones.
            int x = b[0] + MockRand() % b[2], y = b[1] + MockRand() % b[3];
            Blit(frame, sheet("explo-01.bmp"), x, y, 32 * b[5], 0, 32, 32);
        }
    }
    // The game shows 16-bit 5-6-5 color.
    for (size_t k = 0; k < frame.Rgb.size(); k += 3) {
        // Drop the low bits, then refill them from the high ones so that full white stays 255: red
        // 200 becomes 25, then 200 | 6 = 206. The background of 15 ends as (8, 12, 8).
        uint8_t r = frame.Rgb[k] >> 3, g = frame.Rgb[k + 1] >> 2, b = frame.Rgb[k + 2] >> 3;
        frame.Rgb[k] = (uint8_t)(r << 3 | r >> 2);
        frame.Rgb[k + 1] = (uint8_t)(g << 2 | g >> 4);
        frame.Rgb[k + 2] = (uint8_t)(b << 3 | b >> 2);
    }
    return frame;
}
