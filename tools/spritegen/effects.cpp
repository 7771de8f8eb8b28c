#include "effects.h"

#include "noise.h"

#include <algorithm>
#include <cmath>

static const double Pi = 3.14159265358979323846;

Color HeatColor(double heat)
{
    static const Color stops[5] = {
        {0.45, 0.04, 0.02}, {0.9, 0.22, 0.04}, {1.0, 0.55, 0.1}, {1.0, 0.88, 0.45}, {1.0, 1.0, 0.96}};
    double h = Clamp01(heat) * 4;
    int i = std::min(3, (int)h);
    return Mix(stops[i], stops[i + 1], h - i);
}

// Light along a tapered ray from base in direction dir (unit), brightest at the base.
static double Spike(Vec2 p, Vec2 base, Vec2 dir, double length, double width)
{
    Vec2 q = p - base;
    double t = Dot(q, dir) / length;
    double perp = std::fabs(q.x * dir.y - q.y * dir.x);
    if (t < -0.15 || t > 1)
        return 0;
    double taper = t < 0 ? 1 : std::pow(1 - t, 0.8);
    double w = width * taper + 0.35;
    double fade = t < 0 ? std::exp(-t * t * 80) : std::pow(1 - t, 1.2);
    return std::exp(-(perp * perp) / (w * w)) * fade;
}

// A round glow: 1 at the centre falling off over radius.
static double Bloom(Vec2 p, Vec2 centre, double radius)
{
    double r = Length(p - centre) / radius;
    return std::exp(-r * r * 2.2);
}

// Light of a given intensity as flame colors; intensity above 1 turns white.
static Color FlameLight(double intensity, double coolness = 0)
{
    double i = std::max(0.0, intensity);
    Color c = HeatColor(std::min(1.0, i * 0.9 - coolness * 0.2));
    return c * std::min(1.0, i * 1.3);
}

Image EnemyShotSheet()
{
    const int w = 24, h = 25;
    Image sheet = MakeImage(w * 3, h);
    static const double pulse[3] = {0.9, 1.12, 1.0};
    for (int f = 0; f < 3; f++) {
        Canvas c = MakeCanvas(w, h);
        double k = pulse[f];
        uint32_t seed = 300u + (uint32_t)f * 17u;
        Glow(
            c,
            [=](Vec2 p) {
                // A head low in the frame drawn out to a point below, a tail streaming up.
                Vec2 head = {12, 15};
                Vec2 q = p - head;
                double sy = q.y > 0 ? q.y * 1.2 : q.y * 0.5;
                double r = std::sqrt(q.x * q.x * 1.1 + sy * sy) / (6.3 * k);
                double body = std::exp(-r * r * 2.2);
                double wob = (ValueNoise(p.y * 0.45, f * 3.1, seed) - 0.5) * 1.2;
                double tail =
                    Spike({p.x + wob * Clamp01((head.y - p.y) / 12), p.y}, {12, 14}, {0, -1}, 11.5 * k, 2.8) * 0.6;
                double tip = Spike(p, {12, 17}, {0, 1}, 7.5, 1.6) * 0.9;
                double halo = std::exp(-r * r * 0.8) * 0.42;
                double i = body * 1.3 + tail + tip + halo;
                Color core = Mix({1.0, 0.3, 0.08}, {1.0, 0.96, 0.82}, Clamp01((body + tip * 0.5 - 0.45) * 1.8));
                Color col = Mix({0.9, 0.12, 0.05}, core, Clamp01(i - 0.25));
                return col * std::min(1.0, i);
            },
            0, 0, w, h);
        // A hard white-hot core, pointed downward, so the bolt reads at a glance.
        Fill(c, Union(Ellipse({12, 15}, 2.7 * k, 3.2 * k), Capsule({12, 15}, {12, 20 + k}, 1.9 * k, 0.4)),
             Solid({1.0, 0.98, 0.9}, 0.95));
        Paste(sheet, Resolve(c, 10.0 / 255.0), f * w, 0);
    }
    return sheet;
}

// Weapon 1: a blue-white lance, long and narrow, brightest at its head.
static void DrawLance(Canvas& c)
{
    const double x = 17.5;
    Glow(
        c,
        [=](Vec2 p) {
            double beam = Spike(p, {x, 4}, {0, 1}, 46, 2.4);
            double halo = Spike(p, {x, 4}, {0, 1}, 40, 6.5) * 0.4;
            double head = Bloom(p, {x, 7}, 7) * 0.8;
            double i = beam + halo + head;
            Color col = Mix({0.12, 0.35, 1.0}, {0.5, 0.9, 1.0}, Clamp01(i * 0.9));
            col = Mix(col, {1, 1, 1}, Clamp01((i - 0.95) * 1.5));
            return col * std::min(1.0, i);
        },
        0, 0, 35, 53);
    Fill(c, Capsule({x, 3.5}, {x, 26}, 1.7, 0.7), Solid({0.92, 0.98, 1.0}, 0.95));
}

// Weapon 2: twin green plasma orbs with short tails.
static void DrawTwinOrbs(Canvas& c)
{
    for (double x : {16.5, 31.5}) {
        Glow(
            c,
            [=](Vec2 p) {
                double orb = Bloom(p, {x, 8}, 7.5);
                double tail = Spike(p, {x, 9}, {0, 1}, 23, 3.4) * 0.6;
                double i = orb * 1.2 + tail;
                Color col = Mix({0.1, 0.6, 0.08}, {0.6, 1.0, 0.35}, Clamp01(i));
                col = Mix(col, {0.95, 1.0, 0.85}, Clamp01((i - 0.9) * 2));
                return col * std::min(1.0, i);
            },
            0, 0, 48, 33);
        Fill(c, Circle({x, 8}, 3.3), Solid({0.93, 1.0, 0.85}, 0.95));
    }
}

// Weapon 3: a golden crescent wave, its crest leading.
static void DrawCrescent(Canvas& c)
{
    const Vec2 centre = {30, 31};
    const double radius = 25;
    auto arc = [=](Vec2 p, double widthScale) {
        Vec2 q = p - centre;
        double angle = std::atan2(q.y, q.x);  // -pi/2 straight up
        double spread = std::fabs(angle + Pi / 2) / (Pi * 0.36);
        if (q.y > 4 || spread > 1.15)
            return 0.0;
        double along = std::max(0.0, 1 - spread * spread);
        double w = (1.2 + 2.4 * along) * widthScale;
        double dr = Length(q) - radius;
        return std::exp(-dr * dr / (w * w)) * std::pow(along, 0.7);
    };
    Glow(
        c,
        [=](Vec2 p) {
            double i = arc(p, 1.0) * 1.1 + arc(p, 2.6) * 0.4;
            Color col = HeatColor(0.42 + 0.48 * Clamp01(i));
            return col * std::min(1.0, i);
        },
        0, 0, 60, 32);
}

Image PlayerShotSheet(int weapon)
{
    static const int sizes[4][2] = {{0, 0}, {35, 53}, {48, 33}, {60, 32}};
    Canvas c = MakeCanvas(sizes[weapon][0], sizes[weapon][1]);
    if (weapon == 1)
        DrawLance(c);
    else if (weapon == 2)
        DrawTwinOrbs(c);
    else
        DrawCrescent(c);
    return Resolve(c, 10.0 / 255.0);
}

// The flash in flash-frame coordinates: the ship's nose gun sits at (64, 50)
// and its wing cannons at (15, 86) and (113, 86) (the frame is drawn at the
// ship's x + 35, y - 50, under the ship).
static void DrawFlash(Canvas& c, int variant)
{
    const Vec2 nose = {64, 50};
    const Vec2 wings[2] = {{15, 86}, {113, 86}};
    uint32_t seed = 900u + (uint32_t)variant * 13u;
    Glow(
        c,
        [=](Vec2 p) {
            double i = 0;
            if (variant == 0) {
                // A tall star: one long spike, two slanted ones, a bright core.
                i += Spike(p, nose, {0, -1}, 48, 3.8) * 1.35;
                i += Spike(p, nose, Normalize({-0.42, -1}), 22, 2.4) * 0.8;
                i += Spike(p, nose, Normalize({0.42, -1}), 22, 2.4) * 0.8;
                i += Spike(p, nose, {-1, 0}, 10, 1.4) * 0.6 + Spike(p, nose, {1, 0}, 10, 1.4) * 0.6;
                i += Bloom(p, nose, 9) * 1.3;
                for (const Vec2& w : wings) {
                    i += Spike(p, w, {0, -1}, 20, 2.0) * 0.9;
                    i += Bloom(p, w, 4.5) * 1.0;
                }
            } else {
                // A short wide blossom: five tongues of flame fanning up, their edges licking.
                double lick = 0.75 + 0.5 * ValueNoise(p.y * 0.22, std::fabs(p.x - nose.x) * 0.15, seed);
                i += Spike(p, nose, {0, -1}, 34, 5.0 * lick) * 1.8;
                for (double side : {-1.0, 1.0}) {
                    i += Spike(p, nose, Normalize({side * 0.5, -1}), 27, 3.4 * lick) * 1.5;
                    i += Spike(p, nose, Normalize({side * 1.2, -1}), 17, 2.4 * lick) * 1.2;
                }
                i += Bloom(p, nose, 7.5) * 1.3;
                for (const Vec2& w : wings) {
                    i += Spike(p, w, {0, -1}, 15, 3.2) * 0.9;
                    i += Spike(p, w, {-1, 0}, 7, 1.2) * 0.6 + Spike(p, w, {1, 0}, 7, 1.2) * 0.6;
                    i += Bloom(p, w, 5.0) * 1.1;
                }
            }
            return FlameLight(i);
        },
        0, 0, 128, 100);
}

Image MuzzleFlashSheet()
{
    Image sheet = MakeImage(256, 100);
    // The chain shows the frame at x 128 first, then the one at x 0.
    for (int variant = 0; variant < 2; variant++) {
        Canvas c = MakeCanvas(128, 100);
        DrawFlash(c, variant);
        Paste(sheet, Resolve(c, 10.0 / 255.0), variant == 0 ? 128 : 0, 0);
    }
    return sheet;
}

struct Puff {
    Vec2 Centre;  // fraction of the frame
    double Radius;
};

// The billows of one explosion: a cluster of round puffs that drift outward as it grows.
static std::vector<Puff> ExplosionPuffs(unsigned seed, double growth)
{
    Random random = MakeRandom(seed);
    std::vector<Puff> puffs;
    puffs.push_back({{0.5, 0.5}, 0.2 * growth});
    for (int k = 0; k < 9; k++) {
        double angle = NextRange(random, 0, 2 * Pi);
        double distance = NextRange(random, 0.08, 0.2) * growth;
        double radius = NextRange(random, 0.1, 0.16) * (0.6 + 0.4 * growth);
        puffs.push_back({{0.5 + std::cos(angle) * distance, 0.5 + std::sin(angle) * distance}, radius});
    }
    return puffs;
}

// One explosion frame (0 flash .. 8 last wisps), drawn straight into the canvas pixels.
static void DrawExplosion(Canvas& c, int frame, unsigned seed)
{
    const double t = frame / 8.0;
    const double s = c.Width;
    static const double growth[9] = {0.45, 0.75, 0.92, 1.02, 1.1, 1.16, 1.2, 1.24, 1.27};
    // How hot the cloud still is, and how much of it has broken up.
    static const double heat[9] = {1.0, 1.0, 0.86, 0.72, 0.58, 0.44, 0.3, 0.16, 0.05};
    static const double thinning[9] = {0, 0, 0, 0, 0.05, 0.12, 0.25, 0.42, 0.58};
    std::vector<Puff> puffs = ExplosionPuffs(seed, growth[frame]);
    double ll = std::sqrt(LightX * LightX + LightY * LightY + LightZ * LightZ);

    for (int j = 0; j < c.Height; j++)
        for (int i = 0; i < c.Width; i++) {
            Vec2 p = {(i + 0.5) / s, (j + 0.5) / s};
            double n = Fbm(p.x * 7 + seed * 1.37, p.y * 7, 4, seed);
            double n2 = Fbm(p.x * 11 + 3.3, p.y * 11 + seed * 0.71, 3, seed + 50u);
            // The highest puff surface over this point; its normal for shading.
            double best = -1, edgePixels = 0;
            Vec2 normal = {0, 0};
            for (const Puff& puff : puffs) {
                double radius = puff.Radius * (0.82 + 0.36 * n);
                Vec2 q = (p - puff.Centre) * (1 / radius);
                double d2 = Dot(q, q);
                if (d2 >= 1)
                    continue;
                double h = std::sqrt(1 - d2) * radius;
                if (h > best) {
                    best = h;
                    normal = q;
                }
                edgePixels = std::max(edgePixels, (1 - std::sqrt(d2)) * radius * s);
            }
            Rgba px = {0, 0, 0, 0};
            if (best > 0) {
                double nz = std::sqrt(std::max(0.0, 1 - Dot(normal, normal)));
                double lambert = std::max(0.0, (normal.x * LightX + normal.y * LightY + nz * LightZ) / ll);
                double r = Length(p - Vec2{0.5, 0.5}) / (0.45 * growth[frame]);
                // Temperature: hottest in the middle, cooling from the rim inward as time goes on.
                double slow = Fbm(p.x * 3.5 + 9.1, p.y * 3.5 + seed * 0.3, 3, seed + 90u);
                double temperature = heat[frame] * (1.25 - 0.7 * r) + (slow - 0.5) * 0.4 + (n2 - 0.5) * 0.25 + nz * 0.1;
                double coverage =
                    SmoothStep(thinning[frame], thinning[frame] + 0.12, n * 0.6 + n2 * 0.4 - 0.1 + nz * 0.25);
                coverage *= Clamp01(edgePixels * 1.2);
                if (coverage > 0) {
                    double hot = Clamp01((temperature - 0.3) / 0.7);
                    Color fire = HeatColor(0.22 + 0.74 * hot) * (0.82 + 0.28 * lambert);
                    // Smoke, with a glow of embers where it is still warm.
                    double grey = 0.15 + 0.3 * lambert;
                    double fade = 1 - 0.45 * Clamp01((t - 0.55) / 0.45);
                    Color smoke = Color{grey * 1.03, grey * 0.96, grey * 0.9} * fade;
                    double ember = Clamp01(temperature / 0.3) * Clamp01(1.1 - t);
                    smoke = Mix(smoke, HeatColor(0.2 + 0.15 * n), ember * ember * 0.7);
                    Color col = Mix(smoke, fire, SmoothStep(0.22, 0.42, temperature));
                    px = {col.r * coverage, col.g * coverage, col.b * coverage, coverage};
                }
            }
            // The first frames add a white-hot starburst: spikes round a bright core.
            if (frame <= 1) {
                Vec2 q = p - Vec2{0.5, 0.5};
                double r = Length(q);
                double angle = std::atan2(q.y, q.x) + seed * 0.7;
                double spikes = std::pow(std::fabs(std::cos(angle * 4)), 10);
                double edge = frame == 0 ? 0.17 + 0.29 * spikes : 0.3 + 0.1 * spikes;
                double inside = SmoothStep(edge + 0.5 / s, edge - 1.5 / s, r);
                if (inside > 0) {
                    // Over the young fireball at first, then behind it.
                    Color light = HeatColor(1.2 - 0.5 * r / edge);
                    Rgba flash = {light.r * inside, light.g * inside, light.b * inside, inside};
                    const Rgba& top = frame == 0 ? flash : px;
                    const Rgba& under = frame == 0 ? px : flash;
                    px = {top.r + under.r * (1 - top.a), top.g + under.g * (1 - top.a), top.b + under.b * (1 - top.a),
                          top.a + under.a * (1 - top.a)};
                }
            }
            c.Pixels[(size_t)j * c.Width + i] = px;
        }
}

Image ExplosionSheet(int frameSize, unsigned seed)
{
    Image sheet = MakeImage(frameSize * 9, frameSize);
    for (int f = 0; f < 9; f++) {
        Canvas c = MakeCanvas(frameSize, frameSize);
        DrawExplosion(c, f, seed);
        // Pieces of a burst overlap: edges keep their own colors instead of darkening.
        Paste(sheet, ResolveOwnEdges(c, 0.3, 0.7), f * frameSize, 0);
    }
    return sheet;
}

// One star cell: a core and a glow; the brightest adds four rays.
static void DrawStar(Canvas& c, int level)
{
    const Vec2 centre = {7.5, 7.5};
    static const double coreRadius[3] = {0.55, 0.85, 1.05};
    static const double glowRadius[3] = {1.6, 2.6, 3.4};
    static const double brightness[3] = {0.55, 0.85, 1.0};
    Glow(
        c,
        [=](Vec2 p) {
            double i = Bloom(p, centre, glowRadius[level]) * 0.55 * brightness[level];
            if (level == 2) {
                for (Vec2 dir : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}})
                    i += Spike(p, centre, dir, 6.0, 0.35) * 0.6;
                for (Vec2 dir : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{1, -1}, Vec2{-1, -1}})
                    i += Spike(p, centre, Normalize(dir), 2.8, 0.3) * 0.25;
            }
            Color col = Mix({0.55, 0.65, 1.0}, {1, 1, 1}, Clamp01(i));
            return col * std::min(1.0, i);
        },
        0, 0, 16, 16);
    Fill(c, Circle(centre, coreRadius[level]),
         Solid(Mix({0.75, 0.8, 1.0}, {1, 1, 1}, brightness[level]), brightness[level]));
}

Image StarSheet()
{
    Image sheet = MakeImage(48, 16);
    for (int level = 0; level < 3; level++) {
        Canvas c = MakeCanvas(16, 16);
        DrawStar(c, level);
        Paste(sheet, Resolve(c, 14.0 / 255.0), level * 16, 0);
    }
    return sheet;
}
