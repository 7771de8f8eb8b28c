/*
 * Paints the player's ship, four enemies and the boss as layered distance-field shapes and
 * resolves each canvas into an image. The sheet functions at the end of each group choose the
 * canvas size and call the drawing code, which works in absolute pixel coordinates about a
 * vertical axis; mostly the right half is written out and mirrored. Layers go from back to front,
 * so exhaust light comes first, then wings, engines and hull, then details. Small helpers supply
 * the shadows, lines, domes and glows. Moving a Fill changes what it covers and, for Atop details,
 * where it can appear at all.
 */
#include "ships.h"

#include "noise.h"

#include <algorithm>
#include <cmath>

// The player's ship is mirrored about this x, so a point at 150 has its twin at 50.
static const double ShipAxis = 100;

// Darkens what lies below with the shape's shadow, cast down and to the right (away from the light).
static void CastShadow(Canvas& c, const Sdf& shape, double dx, double dy, double strength)
{
    // Looking the shape up at p - (dx, dy) moves its image by (dx, dy): with dx = 3, the pixel at
    // x 113 shows what the shape has at 110. Call this after painting whatever lies below and
    // before filling the shape itself, which then hides the part of the shadow beneath it.
    Sdf moved = [=](Vec2 p) { return shape({p.x - dx, p.y - dy}); };
    Fill(c, Offset(moved, 0.5), Solid({0, 0, 0}, strength), Blend::Atop);
}

// A thin dark line clipped to what is already drawn.
static void PanelLine(Canvas& c, Vec2 a, Vec2 b, double opacity, double width = 0.45)
{
    Fill(c, Capsule(a, b, width, width), Solid({0.02, 0.03, 0.05}, opacity), Blend::Atop);
}

// A thin light line clipped to what is already drawn.
static void HighlightLine(Canvas& c, Vec2 a, Vec2 b, double opacity, double width = 0.4)
{
    Fill(c, Capsule(a, b, width, width), Solid({1, 1, 1}, opacity), Blend::Atop);
}

// A material with the given base color and the usual light response.
static Material MakeMaterial(Color base, double specular = 0.35, double shininess = 24)
{
    Material m;
    m.Base = base;
    m.Specular = specular;
    m.Shininess = shininess;
    return m;
}

// Plates on both sides of an axis that slope down away from it.
static Shader SideLit(const Material& m, Relief r, double axis, double tilt)
{
    // Lit takes one fixed Relief, so the shader makes a copy for each sample and adds the tilt
    // with the sign of its side. With axis 40 and tilt 0.3, a sample at x 20 gets -0.3 and one at
    // x 60 gets +0.3, on top of any tilt already in r. The captures are copies, so the shader does
    // not depend on the caller's locals.
    return [=](const Sample& s) {
        Relief q = r;
        q.Tilt = {q.Tilt.x + (s.p.x < axis ? -tilt : tilt), q.Tilt.y};
        return Lit(m, q)(s);
    };
}

// A body rounded across x about its axis.
static Shader RoundLit(const Material& m, double axis, double halfWidth, double bevel = 1.2)
{
    // One call holds a single axis. For a mirrored pair of bodies, callers wrap this in a shader
    // that picks the axis from the side the sample is on.
    Relief r;
    r.BevelWidth = bevel;
    r.BevelSlope = 0.5;
    r.CylinderAxis = axis;
    r.CylinderHalfWidth = halfWidth;
    return Lit(m, r);
}

// A glassy dome with a glint at its upper left.
static void Canopy(Canvas& c, Vec2 centre, double rx, double ry, Color glassColor, Color frame, bool glowing)
{
    // The frame is a whole ellipse, 1.1 larger each way; the glass painted over it leaves only the
    // rim showing.
    Fill(c, Ellipse(centre, rx + 1.1, ry + 1.1), Solid(frame));
    Material glass = MakeMaterial(glassColor, 0.9, 40);
    // A glowing canopy takes its brightness mainly from the ambient term and less from the light's
    // direction, so it looks lit from inside.
    glass.Ambient = glowing ? 0.85 : 0.35;
    glass.Diffuse = glowing ? 0.35 : 0.6;
    Relief dome;
    dome.BevelWidth = 0;
    // The smaller radius sets the dome, so a long canopy of 3.6 by 6.5 uses 3.6.
    dome.DomeRadius = std::min(rx, ry);
    Fill(c, Ellipse(centre, rx, ry), Lit(glass, dome));
    Fill(c, Ellipse({centre.x - rx * 0.35, centre.y - ry * 0.4}, rx * 0.25, ry * 0.3), Solid({1, 1, 1}, 0.65),
         Blend::Atop);
}

// A soft round glow of light (engine exhausts, lamps).
static void LightBlob(Canvas& c, Vec2 centre, double radius, Color color, double strength)
{
    Glow(
        c,
        [=](Vec2 p) {
            double r = Length(p - centre) / radius;
            // The light fades as a Gaussian that peaks at strength in the centre. At the edge of
            // the box, two radii out, the factor is exp(-10), about 0.00005, so the cut there does
            // not show.
            double i = std::exp(-r * r * 2.5) * strength;
            // Only light above 0.6 moves toward white. A strength of 1.3 gives a centre 70 percent
            // white, while a strength of 0.5 keeps the pure color throughout.
            Color hot = Mix(color, {1, 1, 1}, Clamp01(i - 0.6));
            return hot * std::min(1.0, i);
        },
        centre.x - radius * 2, centre.y - radius * 2, centre.x + radius * 2, centre.y + radius * 2);
}

// Evaluates one exhaust plume pixel by pixel: the distance along the plume sets its width and
// fading, the distance from the wavering centre line sets the falloff, and two noise fields break
// up the shape and the brightness. The noise depends only on position and seed, so the same
// arguments give the same flame on every run. The length must not be zero, since positions are
// divided by it.
static void DrawShipFlame(Canvas& c, double x, double top, double length, double width, uint32_t seed, double heat)
{
    Glow(
        c,
        [=](Vec2 p) {
            // v is 0 at the nozzle, 1 at the tip and negative above the nozzle. With top 77 and
            // length 20, y 87 gives 0.5. The light is already zero from v = 1 on, and vv holds the
            // shape constant above the nozzle.
            double v = (p.y - top) / length;
            if (v < -0.3 || v > 1.15)
                return Color{0, 0, 0};
            double vv = std::max(0.0, v);
            // The width shrinks from width + 0.6 at the root to 0.6 at the tip; the constant part
            // keeps the division by w below from becoming a division by zero.
            double w = width * std::pow(std::max(0.0, 1 - vv), 0.55) + 0.6;
            // The noise varies with y alone, so a whole row shifts together, by at most 0.7
            // pixels. Scaling by vv keeps the root fixed to the nozzle while the tip wavers.
            double jitter = (ValueNoise(p.y * 0.35, 0.5, seed) - 0.5) * 1.4 * vv;
            double r = std::fabs(p.x - x + jitter) / w;
            double along = std::pow(Clamp01(1 - vv), 1.3);
            double core = std::exp(-r * r * 3.2) * along;
            // Above the nozzle the light dies off quickly instead of ending in a hard edge: at v =
            // -0.3, where the cutoff lies, it is down to about 0.0045.
            double lead = v < 0 ? std::exp(-v * v * 60) : 1;
            // Brightness varies between 0.85 and 1.15. The shifted seed keeps this pattern
            // separate from the sideways jitter.
            double flicker = 0.85 + 0.3 * ValueNoise(p.x * 0.6, p.y * 0.5, seed + 7);
            double i = core * lead * flicker * heat;
            Color hot = {1.0, 1.0, 1.0}, mid = {0.45, 0.82, 1.0}, cool = {0.15, 0.32, 1.0};
            // The two ramps meet at mid when i is 0.6, so the color runs from blue through light
            // blue to white without a step.
            Color col = i > 0.6 ? Mix(mid, hot, (i - 0.6) / 0.4) : Mix(cool, mid, i / 0.6);
            return col * std::min(1.0, i * 1.6);
        },
        FlameLeft, FlameTop, FlameRight - 0.01, FlameBottom - 0.01);
}

// A flame of 0 to 2 selects an animation frame, and a negative value selects the bold form for the
// icon. There is no range check, and values above 2 would read past the tables below.
void DrawPlayerShip(Canvas& c, int flame)
{
    const double ax = ShipAxis;
    const double nacelleX = 13;
    // The icon's form: fine lines would only muddy 32 pixels, so they go and the canopy and flames grow.
    const bool bold = flame < 0;
    // Scales the canopy's frame, glass and glint together. At 1.3 the frame is 8.06 wide each side
    // of the axis, still within the hull, which reaches about 9 at y 29.
    const double canopy = bold ? 1.3 : 1.0;

    // Flames first: the nozzles overlap their roots.
    static const double lengths[3] = {20, 14, 23};
    // Heat follows length: frame 1 is short and dim, frame 2 long and bright. The bold form
    // borrows the length of frame 0 but takes its own width and heat.
    static const double heats[3] = {1.0, 0.85, 1.08};
    int f = bold ? 0 : flame;
    // Each frame and side has its own seed, 11 and 16 for frame 0, 42 and 47 for frame 1, so the
    // two plumes do not mirror each other and the noise changes between frames.
    for (int side = -1; side <= 1; side += 2)
        DrawShipFlame(c, ax + side * nacelleX, 77, lengths[f], bold ? 5.5 : 4.2,
                      11u + (uint32_t)f * 31u + (side > 0 ? 5u : 0u), bold ? 1.3 : heats[f]);

    Material wingMat;
    wingMat.Base = Rgb(62, 98, 168);
    wingMat.Specular = 0.25;
    Material hullMat;
    hullMat.Base = Rgb(200, 208, 222);
    hullMat.Specular = 0.45;
    hullMat.Shininess = 30;
    Material darkMetal;
    darkMetal.Base = Rgb(78, 84, 98);
    darkMetal.Specular = 0.4;
    Material podMat;
    podMat.Base = Rgb(150, 156, 170);
    podMat.Specular = 0.5;

    // Wings with the wing-tip cannon pods.
    Sdf rightWing = Polygon({{108, 33}, {140, 50}, {153, 56}, {157, 64}, {152, 70}, {110, 69}});
    // The inner edge of the wing begins at x 108, under the fuselage outline at that height, so
    // the hull painted later hides the joint.
    Sdf wings = MirrorX(rightWing, ax);
    Relief wingRelief;
    wingRelief.BevelWidth = 2.2;
    wingRelief.BevelSlope = 0.75;
    // The wings slope down toward their tips, so the left one catches more light.
    Fill(c, wings, [=](const Sample& s) {
        Relief r = wingRelief;
        r.Tilt = {s.p.x < ax ? -0.28 : 0.28, 0};
        return Lit(wingMat, r)(s);
    });
    // Light leading-edge panels and a red stripe near the tips.
    Sdf rightLead = Polygon({{108, 33}, {140, 50}, {153, 56}, {151, 59}, {138, 54}, {108, 40}});
    Fill(c, MirrorX(rightLead, ax), Solid(Rgb(150, 175, 215), 0.45), Blend::Atop);
    Sdf rightStripe = Polygon({{134, 50}, {140, 50}, {143, 70}, {137, 70}});
    Fill(c, MirrorX(rightStripe, ax), Solid(Rgb(225, 60, 40), 0.9), Blend::Atop);
    for (int side = -1; side <= 1; side += 2) {
        // Maps a coordinate of the right half to the current side: 122 stays 122 for side 1 and
        // becomes 78 for side -1.
        auto X = [&](double x) { return ax + side * (x - ax); };
        if (!bold)
            PanelLine(c, {X(122), 43}, {X(124), 69}, 0.35);
        if (!bold)
            PanelLine(c, {X(112), 56}, {X(150), 62}, 0.25);
    }

    Sdf pods = MirrorX(Capsule({150, 37}, {150, 70}, 3.0, 3.4), ax);
    Relief podRelief;
    podRelief.BevelWidth = 0;
    Fill(c, pods, [=](const Sample& s) {
        Relief r = podRelief;
        // Both pods are one shape, but each needs shading about its own centre line, x 50 or x
        // 150. A single axis would shade one of them as if it lay far out on the other's curve.
        r.CylinderAxis = s.p.x < ax ? 2 * ax - 150 : 150;
        r.CylinderHalfWidth = 3.6;
        return Lit(podMat, r)(s);
    });
    // Cannon muzzles at the pods' front ends.
    Fill(c, MirrorX(Circle({150, 38.2}, 1.5), ax), Solid(Rgb(25, 25, 30)));

    // Engine nacelles, shadowed by nothing but casting onto the wings.
    Sdf nacelles = MirrorX(Capsule({ax + nacelleX, 46}, {ax + nacelleX, 74}, 5.0, 5.6), ax);
    CastShadow(c, nacelles, 2.5, 3, 0.35);
    Fill(c, nacelles, [=](const Sample& s) {
        Relief r;
        r.BevelWidth = 0;
        r.CylinderAxis = s.p.x < ax ? ax - nacelleX : ax + nacelleX;
        // Slightly above the capsule's larger radius of 5.6, so the whole outline stays within the
        // shaded cylinder.
        r.CylinderHalfWidth = 6.2;
        return Lit(darkMetal, r)(s);
    });
    for (int side = -1; side <= 1; side += 2) {
        double nx = ax + side * nacelleX;
        if (!bold)
            PanelLine(c, {nx - 5, 66}, {nx + 5, 66}, 0.45);
        if (!bold)
            PanelLine(c, {nx - 5, 58}, {nx + 5, 58}, 0.3);
    }
    // Nozzles: dark rims with a hot glow inside.
    Sdf nozzles = MirrorX(Ellipse({ax + nacelleX, 75.5}, 4.6, 2.3), ax);
    Fill(c, nozzles, Solid(Rgb(40, 42, 50)));
    Sdf throats = MirrorX(Ellipse({ax + nacelleX, 75.8}, 3.2, 1.3), ax);
    Fill(c, throats, Solid(Rgb(170, 220, 255)));

    // Fuselage.
    Sdf fuselage = MirroredPolygon({{ax, 1.5},
                                    {102.5, 6},
                                    {105.5, 14},
                                    {108.5, 26},
                                    {110.5, 38},
                                    {111.5, 50},
                                    {111.5, 62},
                                    {109.5, 71},
                                    {104, 76},
                                    {ax, 77}},
                                   ax);
    CastShadow(c, fuselage, 3, 3.5, 0.4);
    // The cylinder gives the hull its roundness across x and the narrow bevel only softens the
    // rim. Its half width of 13.5 exceeds the hull's widest point, 11.5 from the axis.
    Relief hullRelief;
    hullRelief.BevelWidth = 1.5;
    hullRelief.BevelSlope = 0.5;
    hullRelief.CylinderAxis = ax;
    hullRelief.CylinderHalfWidth = 13.5;
    Fill(c, fuselage, Lit(hullMat, hullRelief));
    // Canards.
    Sdf canard = MirrorX(Polygon({{108, 19}, {121, 27}, {121, 30}, {109, 29}}), ax);
    // The canards are painted after the hull but must look tucked beneath it, so the hull's area
    // is cut out of them. Shrinking that cut by 0.5 leaves a small overlap and avoids a gap along
    // the joint.
    Fill(c, Subtract(canard, Offset(fuselage, -0.5)), Lit(wingMat, wingRelief));
    // Hull detail: a dark intake band, spine panel lines, a red nose stripe.
    Fill(c, Intersect(fuselage, RoundBox({ax, 47}, 12, 1.1, 0)), Solid(Rgb(40, 45, 58), 0.8), Blend::Atop);
    if (!bold)
        PanelLine(c, {ax - 4, 52}, {ax - 4, 72}, 0.3);
    if (!bold)
        PanelLine(c, {ax + 4, 52}, {ax + 4, 72}, 0.3);
    if (!bold)
        PanelLine(c, {ax - 8, 60}, {ax + 8, 60}, 0.25);
    // The box is far wider than the nose, which reaches about 4.4 from the axis here, and the
    // intersection trims it to the hull. The intake band at y 47 needs the same trimming, because
    // Atop alone would let it run onto the nacelles.
    Fill(c, Intersect(fuselage, RoundBox({ax, 11}, 12, 1.2, 0)), Solid(Rgb(210, 50, 35), 0.85), Blend::Atop);
    if (!bold)
        HighlightLine(c, {ax - 3.5, 6}, {ax - 6.5, 40}, 0.35, 0.5);

    // Cockpit canopy: dark glass dome in a light frame.
    Fill(c, Ellipse({ax, 29}, 6.2 * canopy, 12.2 * canopy), Solid(Rgb(60, 70, 90)));
    Material glass;
    glass.Base = Rgb(40, 110, 190);
    glass.Ambient = 0.35;
    glass.Diffuse = 0.6;
    glass.Specular = 0.9;
    glass.Shininess = 40;
    Relief dome;
    dome.BevelWidth = 0;
    dome.DomeRadius = 5;
    Fill(c, Ellipse({ax, 29}, 5.0 * canopy, 11.0 * canopy), Lit(glass, dome));
    Fill(c, Ellipse({ax - 1.8 * canopy, 24}, 1.3 * canopy, 4.0 * canopy), Solid({1, 1, 1}, 0.7), Blend::Atop);
}

Image PlayerShipSheet()
{
    Image sheet = MakeImage(ShipFrameWidth * 3, ShipFrameHeight);
    for (int f = 0; f < 3; f++) {
        // Each frame has its own canvas, so no flame reaches into its neighbour, and frame f
        // starts at x = f * ShipFrameWidth.
        Canvas c = MakeCanvas(ShipFrameWidth, ShipFrameHeight);
        DrawPlayerShip(c, f);
        Paste(sheet, Resolve(c), f * ShipFrameWidth, 0);
    }
    return sheet;
}

// Crimson interceptor: claw wings swept toward its nose, amber eye.
static void DrawEnemy1(Canvas& c)
{
    // Half of the 80-pixel sheet width. The enemies face down, so small y values are the stern and
    // large ones the nose.
    const double ax = 40;
    Material hull = MakeMaterial(Rgb(196, 38, 40), 0.45, 28);
    Material wing = MakeMaterial(Rgb(120, 28, 34), 0.3);
    Material metal = MakeMaterial(Rgb(70, 70, 78), 0.4);

    for (int side = -1; side <= 1; side += 2)
        LightBlob(c, {ax + side * 7.0, 3}, 3.2, {1.0, 0.55, 0.15}, 1.3);
    Sdf rightWing = Polygon({{47, 9}, {63, 14}, {74, 24}, {78, 38}, {76, 47}, {71, 41}, {63, 33}, {48, 31}});
    Relief wr;
    wr.BevelWidth = 2;
    Fill(c, MirrorX(rightWing, ax), SideLit(wing, wr, ax, 0.3));
    // The trim reuses the wing's outer corners from (63, 14) to (76, 47) and returns inside the
    // wing. If the wing outline moves, these points must move with it.
    Sdf rightEdge = Polygon({{63, 14}, {74, 24}, {78, 38}, {76, 47}, {74, 42}, {73, 30}, {64, 19}});
    Fill(c, MirrorX(rightEdge, ax), Solid(Rgb(40, 36, 40), 0.85), Blend::Atop);
    for (int side = -1; side <= 1; side += 2) {
        auto X = [&](double x) { return ax + side * (x - ax); };
        PanelLine(c, {X(52), 16}, {X(68), 34}, 0.35);
        Fill(c, Capsule({X(60), 22}, {X(66), 29}, 1.0, 1.0), Solid(Rgb(250, 190, 60), 0.9), Blend::Atop);
    }
    // Wing-tip guns pointing down.
    Sdf guns = MirrorX(Capsule({75.5, 38}, {75.5, 53}, 1.4, 1.2), ax);
    Fill(c, guns, RoundLit(metal, 0, 0, 0.8));

    Sdf engines = MirrorX(Capsule({ax + 7, 4}, {ax + 7, 16}, 3.2, 3.6), ax);
    // The engines sit at x 33 and 47, so the shader picks the nearer axis before it builds the
    // rounded relief.
    Fill(c, engines, [=](const Sample& s) { return RoundLit(metal, s.p.x < ax ? ax - 7 : ax + 7, 4)(s); });
    Fill(c, MirrorX(Ellipse({ax + 7, 3.4}, 2.4, 1.2), ax), Solid(Rgb(255, 200, 110)));

    Sdf body =
        MirroredPolygon({{ax, 3}, {44, 4}, {48, 10}, {50.5, 22}, {50, 34}, {47, 45}, {43.5, 52}, {ax, 57.5}}, ax);
    CastShadow(c, body, 2, 2.5, 0.4);
    // The body reaches 10.5 from the axis, just inside the half width of 11.5.
    Fill(c, body, RoundLit(hull, ax, 11.5));
    PanelLine(c, {ax - 8, 26}, {ax + 8, 26}, 0.35);
    PanelLine(c, {ax, 4}, {ax, 24}, 0.25);
    Fill(c, Intersect(body, RoundBox({ax, 49}, 10, 1.0, 0)), Solid(Rgb(40, 30, 32), 0.7), Blend::Atop);
    Canopy(c, {ax, 38}, 3.6, 6.5, Rgb(255, 170, 40), Rgb(60, 20, 22), true);
}

// Green scarab: a split round shell, three legs a side, mandibles reaching down.
static void DrawEnemy2(Canvas& c)
{
    // Half of the 77-pixel width, which puts the axis on the middle of a pixel column.
    const double ax = 38.5;
    Material shell = MakeMaterial(Rgb(70, 165, 55), 0.55, 30);
    Material dark = MakeMaterial(Rgb(92, 118, 50), 0.35);
    Material head = MakeMaterial(Rgb(40, 95, 40), 0.4);

    // Legs: jointed spikes out of the shell's sides.
    for (int side = -1; side <= 1; side += 2) {
        auto X = [&](double x) { return ax + side * (x - ax); };
        // Each leg is two tapering capsules that meet at a joint with the same radius, 1.8, so the
        // bend has no step. The roots lie inside the shell's ellipse and disappear when the shell
        // is painted.
        Sdf legs = Union(
            Union(Capsule({X(50), 9}, {X(65), 4}, 3.0, 1.8), Capsule({X(65), 4}, {X(73), 10}, 1.8, 0.7)),
            Union(Union(Capsule({X(52), 19}, {X(68), 19}, 3.0, 1.8), Capsule({X(68), 19}, {X(74.5), 26}, 1.8, 0.7)),
                  Union(Capsule({X(50), 29}, {X(63), 35}, 3.0, 1.8), Capsule({X(63), 35}, {X(66), 44}, 1.8, 0.7))));
        Fill(c, legs, Lit(dark, Relief{}));
    }
    // Mandibles.
    for (int side = -1; side <= 1; side += 2) {
        auto X = [&](double x) { return ax + side * (x - ax); };
        // The jaw tip ends at y 47.2 with radius 0.6, just within the sheet's height of 48.
        Sdf jaw = Union(Capsule({X(42), 37}, {X(49.5), 42}, 2.8, 2.0), Capsule({X(49.5), 42}, {X(44), 47.2}, 2.0, 0.6));
        Fill(c, jaw, Lit(dark, Relief{}));
    }
    Sdf headShape = Ellipse({ax, 37}, 9.5, 7);
    Relief headRelief;
    headRelief.BevelSlope = 0.7;
    Fill(c, headShape, Lit(head, headRelief));
    for (int side = -1; side <= 1; side += 2)
        Canopy(c, {ax + side * 4.2, 39.5}, 2.0, 2.2, Rgb(220, 255, 80), Rgb(20, 35, 15), true);

    // The shell comes after the head and the eyes because its lower rim, down to y 37.6, overlaps
    // the top of both.
    Sdf shellShape = Ellipse({ax, 19.2}, 17.5, 18.4);
    CastShadow(c, shellShape, 2, 2.5, 0.45);
    Relief dome;
    dome.BevelWidth = 0;
    dome.DomeRadius = 14;
    Fill(c, shellShape, Lit(shell, dome));
    // Growth rings across each half of the shell.
    for (double r : {9.0, 15.0})
        Fill(c, Intersect(shellShape, Ring({ax, 36}, r + 8, 0.5)), Solid(Rgb(25, 60, 20), 0.45), Blend::Atop);
    // The seam between the two halves of the shell and the plate behind the head.
    Fill(c, Intersect(shellShape, RoundBox({ax, 19}, 0.7, 20, 0)), Solid(Rgb(20, 40, 15), 0.9), Blend::Atop);
    // The ellipse is centred close to the shell's upper edge, so the intersection keeps little
    // more than its lower half, curved along the rim.
    Fill(c, Intersect(shellShape, Ellipse({ax, 2}, 9, 5)), Solid(Rgb(35, 80, 30), 0.8), Blend::Atop);
    for (int side = -1; side <= 1; side += 2) {
        Fill(c, Circle({ax + side * 8.0, 14}, 1.6), Solid(Rgb(200, 255, 120), 0.8), Blend::Atop);
        Fill(c, Circle({ax + side * 9.0, 25}, 1.2), Solid(Rgb(200, 255, 120), 0.6), Blend::Atop);
    }
}

// Amber needle: a long banded body with swept fins and a red sensor slit near the nose.
static void DrawEnemy3(Canvas& c)
{
    const double ax = 24;
    Material body = MakeMaterial(Rgb(235, 170, 30), 0.5, 30);
    Material fin = MakeMaterial(Rgb(60, 56, 52), 0.3);
    Material metal = MakeMaterial(Rgb(80, 80, 86), 0.4);

    LightBlob(c, {ax, 2.5}, 3.5, {1.0, 0.6, 0.2}, 1.3);
    Relief fr;
    fr.BevelWidth = 1.6;
    Sdf rearFin = Polygon({{30, 8}, {45, 2}, {47, 6}, {44, 14}, {32, 24}});
    Sdf midFin = Polygon({{32, 38}, {43, 44}, {46, 56}, {42, 55}, {31, 52}});
    // Joining both fins puts them into one fill with one relief, and SideLit then tilts each side
    // away from the axis.
    Fill(c, MirrorX(Union(rearFin, midFin), ax), SideLit(fin, fr, ax, 0.35));
    Fill(c, MirrorX(Polygon({{45, 2}, {47, 6}, {44, 14}, {42, 13}, {44, 6}}), ax), Solid(Rgb(235, 170, 30), 0.9),
         Blend::Atop);
    Fill(c, MirrorX(Polygon({{43, 44}, {46, 56}, {42, 55}, {43, 50}}), ax), Solid(Rgb(235, 170, 30), 0.9), Blend::Atop);

    Sdf nozzle = RoundBox({ax, 5}, 4.2, 3.5, 1);
    Fill(c, nozzle, RoundLit(metal, ax, 5));
    Fill(c, Ellipse({ax, 2.8}, 3.0, 1.2), Solid(Rgb(255, 210, 120)));

    Sdf shape = MirroredPolygon(
        {{ax, 4.5}, {28, 6}, {31, 12}, {33, 24}, {33.5, 40}, {32, 56}, {29.5, 68}, {26.5, 78}, {ax, 84}}, ax);
    CastShadow(c, shape, 2, 2.5, 0.45);
    Fill(c, shape, RoundLit(body, ax, 10.5));
    // Each band crosses the full 48-pixel width, is 4 high and drops 3 from left to right: the
    // first runs from y 18..22 to 21..25. The intersection holds it to the body, since Atop alone
    // would also paint the fins.
    for (double y : {18.0, 31.0, 44.0, 57.0})
        Fill(c, Intersect(shape, Polygon({{0, y}, {48, y + 3}, {48, y + 7}, {0, y + 4}})), Solid(Rgb(28, 24, 22), 0.88),
             Blend::Atop);
    HighlightLine(c, {ax - 5, 10}, {ax - 6.5, 60}, 0.3, 0.6);
    // Sensor slit and stinger gun.
    Fill(c, RoundBox({ax, 69}, 5.5, 1.3, 1.2), Solid(Rgb(60, 10, 10)), Blend::Atop);
    Fill(c, RoundBox({ax, 69}, 4.5, 0.6, 0.5), Solid(Rgb(255, 60, 40)), Blend::Atop);
    // Painted after the slit so that the light spills over the slit and the hull. Its strength
    // stays below the whitening threshold in LightBlob, so the glow remains red.
    LightBlob(c, {ax, 69}, 3, {1.0, 0.2, 0.1}, 0.5);
}

// Teal bomber: a broad flying wing with engine pods, running lights and a cyan cockpit.
static void DrawEnemy4(Canvas& c)
{
    const double ax = 56;
    Material wing = MakeMaterial(Rgb(32, 132, 140), 0.4);
    Material plate = MakeMaterial(Rgb(48, 62, 78), 0.35);
    Material metal = MakeMaterial(Rgb(85, 90, 100), 0.45);

    for (int side = -1; side <= 1; side += 2)
        LightBlob(c, {ax + side * 30.0, 6}, 3.5, {1.0, 0.55, 0.15}, 1.3);
    Sdf wings = MirroredPolygon({{56, 11},
                                 {70, 8},
                                 {80, 14},
                                 {92, 12},
                                 {104, 18},
                                 {111, 24},
                                 {110.5, 30},
                                 {98, 34},
                                 {82, 42},
                                 {70, 50},
                                 {56, 54.5}},
                                ax);
    Relief wr;
    wr.BevelWidth = 2.2;
    Fill(c, wings, SideLit(wing, wr, ax, 0.25));
    // Dark leading edge and plates.
    Sdf rightLead = Polygon(
        {{111, 24}, {110.5, 30}, {98, 34}, {82, 42}, {70, 50}, {56, 54.5}, {56, 50}, {68, 46}, {80, 38}, {97, 30}});
    // This outline follows the wing's lower edge from (111, 24) to the axis and comes back about 4
    // pixels further in, which gives a strip along the front of the wing. It shares corners with
    // the wing polygon above.
    Fill(c, MirrorX(rightLead, ax), Solid(Rgb(25, 40, 50), 0.75), Blend::Atop);
    for (int side = -1; side <= 1; side += 2) {
        auto X = [&](double x) { return ax + side * (x - ax); };
        PanelLine(c, {X(76), 16}, {X(80), 40}, 0.35);
        PanelLine(c, {X(92), 16}, {X(96), 31}, 0.3);
        Fill(c, Circle({X(108), 27}, 1.4), Solid(Rgb(120, 255, 240)), Blend::Atop);
        // The glow goes over the lamp just painted; in the other order the solid disc would cover
        // its brightest part.
        LightBlob(c, {X(108), 27}, 2.5, {0.3, 1.0, 0.9}, 0.6);
    }
    // Engine pods on the wings.
    Sdf pods = MirrorX(Capsule({ax + 30, 7}, {ax + 30, 30}, 3.8, 4.4), ax);
    CastShadow(c, pods, 2, 2.5, 0.4);
    // The pods are centred on x 26 and x 86, and the half width of 5 stays above their larger
    // radius of 4.4.
    Fill(c, pods, [=](const Sample& s) { return RoundLit(metal, s.p.x < ax ? ax - 30 : ax + 30, 5)(s); });
    Fill(c, MirrorX(Ellipse({ax + 30, 6.5}, 3.0, 1.3), ax), Solid(Rgb(255, 200, 110)));
    Fill(c, MirrorX(Capsule({ax + 30, 30}, {ax + 30, 37}, 1.2, 1.0), ax), RoundLit(metal, 0, 0, 0.8));

    // Central hull.
    Sdf hull = MirroredPolygon({{ax, 6}, {62, 7}, {67, 14}, {69, 28}, {66, 40}, {61, 48}, {ax, 51}}, ax);
    CastShadow(c, hull, 2, 2.5, 0.45);
    Fill(c, hull, RoundLit(plate, ax, 13.5));
    PanelLine(c, {ax - 11, 22}, {ax + 11, 22}, 0.4);
    // Three dark slots at y 12.5, 15.5 and 18.5, clear of the panel line at 22.
    for (int k = 0; k < 3; k++)
        Fill(c, RoundBox({ax, 12.5 + k * 3.0}, 6, 0.7, 0.5), Solid(Rgb(20, 25, 30), 0.6), Blend::Atop);
    // Bomb bay glowing between the hull plates.
    Fill(c, RoundBox({ax, 30}, 4, 3, 1), Solid(Rgb(20, 30, 35)), Blend::Atop);
    Fill(c, RoundBox({ax, 30}, 2.6, 1.8, 0.8), Solid(Rgb(90, 230, 255)), Blend::Atop);
    Canopy(c, {ax, 42}, 4.5, 4.0, Rgb(70, 230, 255), Rgb(20, 30, 40), true);
}

Image EnemySheet(int kind)
{
    // Width and height for each kind from 1 to 4; row 0 only lets kind index the table directly,
    // and there is no range check. The drawing functions hold the matching axes, 40, 38.5, 24 and
    // 56, as half of these widths, so a width cannot change alone.
    static const int sizes[5][2] = {{0, 0}, {80, 59}, {77, 48}, {48, 85}, {112, 56}};
    Canvas c = MakeCanvas(sizes[kind][0], sizes[kind][1]);
    switch (kind) {
    case 1: DrawEnemy1(c); break;
    case 2: DrawEnemy2(c); break;
    case 3: DrawEnemy3(c); break;
    default: DrawEnemy4(c); break;
    }
    return Resolve(c);
}

// The boss: a gunmetal dreadnought with crimson armour, clawed wings with
// turrets, twin prongs around its main cannon and a glowing reactor eye.
static void DrawBoss(Canvas& c)
{
    // Half of the 240-pixel canvas made in BossSheet.
    const double ax = 120;
    Material metal = MakeMaterial(Rgb(84, 88, 104), 0.45, 26);
    Material wingMetal = MakeMaterial(Rgb(64, 66, 80), 0.35);
    Material armour = MakeMaterial(Rgb(160, 28, 34), 0.5, 30);
    Material dark = MakeMaterial(Rgb(44, 46, 56), 0.35);
    auto Mirror = [&](Sdf s) { return MirrorX(s, ax); };

    // Exhausts of the engines at the back (top).
    for (double x : {ax - 44, ax - 16, ax + 16, ax + 44})
        LightBlob(c, {x, 3.5}, 4.5, {1.0, 0.5, 0.12}, 1.4);

    // Clawed wings.
    Sdf rightWing = Polygon({{150, 28},
                             {186, 34},
                             {214, 50},
                             {234, 76},
                             {238, 98},
                             {229, 120},
                             {222, 104},
                             {212, 106},
                             {203, 128},
                             {195, 110},
                             {184, 112},
                             {176, 124},
                             {168, 112},
                             {152, 116}});
    Relief wr;
    wr.BevelWidth = 2.6;
    Fill(c, Mirror(rightWing), SideLit(wingMetal, wr, ax, 0.25));
    Sdf rightPlate = Polygon({{176, 42}, {206, 54}, {224, 76}, {227, 96}, {214, 92}, {200, 80}, {178, 76}});
    Fill(
        c, Mirror(rightPlate),
        [=](const Sample& s) {
            // Does by hand what SideLit does with a tilt of 0.25, the tilt of the wing below, so
            // plate and wing catch the light alike.
            Relief r;
            r.BevelWidth = 2;
            r.Tilt = {s.p.x < ax ? -0.25 : 0.25, 0};
            return Lit(armour, r)(s);
        },
        Blend::Atop);
    for (int side = -1; side <= 1; side += 2) {
        auto X = [&](double x) { return ax + side * (x - ax); };
        PanelLine(c, {X(158), 60}, {X(228), 102}, 0.35, 0.5);
        PanelLine(c, {X(186), 36}, {X(176), 110}, 0.3, 0.5);
        PanelLine(c, {X(212), 52}, {X(203), 120}, 0.3, 0.5);
        // Four slots at x 160 to 178 and their mirror images. Only the centres pass through X,
        // since the slot itself is symmetric.
        for (int k = 0; k < 4; k++)
            Fill(c, RoundBox({X(160 + k * 6.0), 96}, 1.2, 6, 0.8), Solid(Rgb(20, 20, 26), 0.7), Blend::Atop);
        // Claw tips glow red.
        for (Vec2 tip : {Vec2{229, 118}, Vec2{203, 126}, Vec2{176, 122}})
            LightBlob(c, {X(tip.x), tip.y - 1}, 2.6, {1.0, 0.2, 0.1}, 0.8);
        Fill(c, Circle({X(232), 84}, 1.6), Solid(Rgb(255, 80, 60)), Blend::Atop);
    }

    // Wing engines.
    Sdf nacelles = Mirror(Capsule({168, 8}, {168, 62}, 8, 9));
    CastShadow(c, nacelles, 3, 3.5, 0.45);
    Fill(c, nacelles, [=](const Sample& s) { return RoundLit(metal, s.p.x < ax ? 2 * ax - 168 : 168, 10)(s); });
    for (int side = -1; side <= 1; side += 2) {
        double nx = ax + side * 48.0;
        for (double y : {22.0, 30.0, 38.0})
            PanelLine(c, {nx - 8, y}, {nx + 8, y}, 0.35, 0.5);
        // Without the intersection the box, 20 wide against a nacelle of at most 18, would color
        // the wing beside it as well.
        Fill(c, Intersect(nacelles, RoundBox({nx, 52}, 10, 3, 0)), Solid(Rgb(150, 26, 32), 0.85), Blend::Atop);
        Fill(c, Ellipse({nx, 7.5}, 6.5, 2.4), Solid(Rgb(40, 30, 30)));
        Fill(c, Ellipse({nx, 7.3}, 4.8, 1.4), Solid(Rgb(255, 190, 100)));
    }

    // Turrets on the wings, barrels down.
    for (int side = -1; side <= 1; side += 2) {
        double tx = ax + side * 78.0;
        // The barrels begin at y 80, beneath the turret base that reaches down to 84.5. They are
        // painted first so that the base covers their upper ends and casts its own shadow over
        // them.
        Sdf barrels = Union(Capsule({tx - 3.2, 80}, {tx - 3.2, 104}, 1.9, 1.7),
                            Capsule({tx + 3.2, 80}, {tx + 3.2, 104}, 1.9, 1.7));
        CastShadow(c, barrels, 1.5, 2, 0.4);
        Fill(c, barrels, RoundLit(metal, 0, 0, 1.4));
        Fill(c, Union(Circle({tx - 3.2, 104}, 1.0), Circle({tx + 3.2, 104}, 1.0)), Solid(Rgb(20, 20, 24)), Blend::Atop);
        Sdf base = Circle({tx, 76}, 8.5);
        CastShadow(c, base, 2, 2.5, 0.45);
        Relief dome;
        dome.BevelWidth = 0;
        dome.DomeRadius = 8.5;
        Fill(c, base, Lit(metal, dome));
        Fill(c, Ring({tx, 76}, 5, 0.5), Solid(Rgb(20, 20, 26), 0.5), Blend::Atop);
        Fill(c, Circle({tx, 79}, 2.2), Solid(Rgb(255, 70, 40)), Blend::Atop);
    }

    // Prongs around the main cannon.
    Sdf rightProng = Polygon({{134, 118}, {152, 122}, {156, 146}, {150, 170}, {141, 188}, {138, 168}, {136, 146}});
    Sdf prongs = Mirror(rightProng);
    // The prongs go on before the hull, which then overlaps their upper ends and shadows them.
    CastShadow(c, prongs, 2.5, 3, 0.45);
    Relief pr;
    pr.BevelWidth = 2.4;
    Fill(c, prongs, SideLit(dark, pr, ax, 0.3));
    Fill(c, Mirror(Polygon({{152, 122}, {156, 146}, {150, 170}, {141, 188}, {146, 168}, {151, 146}, {148, 124}})),
         Solid(Rgb(160, 28, 34), 0.9), Blend::Atop);
    // Hazard stripes across the prong roots.
    Fill(
        c, Intersect(prongs, RoundBox({ax, 158}, 40, 3.5, 0)),
        [](const Sample& s) {
            // Adding y makes the stripes lean the other way from a pattern in x - y. At (150, 158)
            // the sum is 708, which leaves 0 and gives yellow; at x 153 it leaves 3 and gives
            // dark. The alpha of 0.9 lets some of the prong's shading through.
            bool yellow = std::fmod(s.p.x + s.p.y + 400, 6.0) < 3.0;
            return yellow ? Rgba{0.9, 0.72, 0.1, 0.9} : Rgba{0.08, 0.07, 0.06, 0.9};
        },
        Blend::Atop);
    for (int side = -1; side <= 1; side += 2)
        LightBlob(c, {ax + side * 20.5, 184}, 3.2, {1.0, 0.25, 0.1}, 1.0);

    // Hull.
    Sdf hull = MirroredPolygon(
        {{ax, 6}, {136, 8}, {150, 18}, {157, 38}, {159, 70}, {157, 100}, {151, 126}, {141, 146}, {129, 158}, {ax, 162}},
        ax);
    CastShadow(c, hull, 3, 3.5, 0.5);
    // The nozzles span y 4 to 10 and the hull's edge is at y 8 there, so painting the hull over
    // them leaves a short stub showing. The exhaust ellipses come after the hull and fit within
    // that stub.
    Sdf innerNozzles = Mirror(RoundBox({ax + 16, 7}, 5, 3, 1.5));
    Fill(c, innerNozzles, RoundLit(dark, 0, 0, 1));
    Fill(c, hull, RoundLit(metal, ax, 44, 2.2));
    for (int side = -1; side <= 1; side += 2)
        Fill(c, Ellipse({ax + side * 16.0, 5.2}, 3.6, 1.3), Solid(Rgb(255, 190, 100)));
    // Armour plates on the hull.
    Sdf rightArmour = Polygon({{128, 12}, {146, 20}, {152, 38}, {141, 46}, {128, 40}});
    Sdf lowerArmour = Polygon({{140, 100}, {154, 100}, {149, 124}, {138, 142}, {130, 140}, {134, 118}});
    Fill(
        c, Mirror(Union(rightArmour, lowerArmour)),
        [=](const Sample& s) {
            // The axis and half width repeat those of the hull, so the plates follow its curve
            // instead of looking flat; change them together.
            Relief r;
            r.BevelWidth = 2;
            r.CylinderAxis = ax;
            r.CylinderHalfWidth = 44;
            return Lit(armour, r)(s);
        },
        Blend::Atop);
    PanelLine(c, {ax, 8}, {ax, 54}, 0.35, 0.5);
    PanelLine(c, {ax - 30, 96}, {ax + 30, 96}, 0.35, 0.5);
    PanelLine(c, {ax - 34, 50}, {ax + 34, 50}, 0.3, 0.5);
    for (int k = 0; k < 5; k++)
        Fill(c, RoundBox({ax, 104 + k * 5.0}, 9, 1.0, 0.8), Solid(Rgb(18, 18, 24), 0.75), Blend::Atop);
    for (int side = -1; side <= 1; side += 2) {
        Fill(c, Circle({ax + side * 32.0, 60}, 1.5), Solid(Rgb(255, 90, 60)), Blend::Atop);
        Fill(c, Circle({ax + side * 30.0, 110}, 1.5), Solid(Rgb(255, 90, 60)), Blend::Atop);
    }
    // Main cannon.
    Sdf cannon = Union(Union(Capsule({ax, 150}, {ax, 174}, 4.8, 4.0), RoundBox({ax, 172}, 6, 3, 1.5)),
                       RoundBox({ax, 152}, 9, 5, 3));
    // Barrel, muzzle block and mounting form one union, so they cast one shadow and do not shade
    // each other. The shadow falls on the hull and prongs already painted.
    CastShadow(c, cannon, 2, 2.5, 0.45);
    Fill(c, cannon, RoundLit(metal, ax, 6));
    for (double y : {160.0, 166.0})
        PanelLine(c, {ax - 5, y}, {ax + 5, y}, 0.45, 0.5);
    Fill(c, Ellipse({ax, 175}, 3, 1.4), Solid(Rgb(255, 120, 60)), Blend::Atop);
    LightBlob(c, {ax, 177}, 3.5, {1.0, 0.35, 0.1}, 0.9);

    // Bridge.
    Canopy(c, {ax, 30}, 5.5, 7, Rgb(255, 90, 50), Rgb(40, 20, 22), true);

    // Reactor eye: a dark collar, a glowing core, a lens glint.
    Sdf collar = Circle({ax, 76}, 17);
    // The collar has radius 17 and the core painted over it 12, which leaves a dark ring 5 wide;
    // the bevel of 4 takes up most of that.
    Relief cr;
    cr.BevelWidth = 4;
    cr.BevelSlope = 0.9;
    Fill(c, collar, Lit(dark, cr));
    Fill(c, Ring({ax, 76}, 14.5, 0.6), Solid(Rgb(10, 10, 14), 0.6), Blend::Atop);
    Fill(c, Circle({ax, 76}, 12), [=](const Sample& s) {
        // r runs from 0 at the centre to 1 at the edge of the core. The colors are returned
        // directly, without Lit, so the eye looks self-luminous and has no shaded side.
        double r = Length(s.p - Vec2{ax, 76}) / 12;
        Color hot = {1.0, 0.95, 0.7}, mid = {1.0, 0.45, 0.1}, rim = {0.55, 0.05, 0.05};
        // Both ramps give mid at r = 0.4, so they join without a seam: 0.2 is halfway from hot to
        // mid and 0.7 halfway from mid to rim.
        Color col = r < 0.4 ? Mix(hot, mid, r / 0.4) : Mix(mid, rim, (r - 0.4) / 0.6);
        return Rgba{col.r, col.g, col.b, 1};
    });
    // The dark upright slit goes over the finished core and the glint goes last, so it stays
    // bright where the two come close.
    Fill(c, Ellipse({ax, 76}, 3, 7), Solid(Rgb(60, 0, 0), 0.85), Blend::Atop);
    Fill(c, Ellipse({ax - 5, 71}, 2.6, 1.6), Solid({1, 1, 1}, 0.7), Blend::Atop);
}

Image BossSheet()
{
    Canvas c = MakeCanvas(240, 190);
    DrawBoss(c);
    return Resolve(c);
}
