/*
 * Builds the artwork for two pickups by painting distance-field shapes onto a canvas and resolving
 * the canvas into an image. CrateSheet and PowerUpSheet are the entry points; they make the
 * canvases, hand them to the drawing functions and resolve the results, with nothing kept between
 * calls. Painting goes from back to front, so the order of the Fill calls decides what covers
 * what. Details that use the Atop blend mark only what is already painted and leave the silhouette
 * alone.
 */
#include "pickups.h"

#include <cmath>

static const double Pi = 3.14159265358979323846;

// Sets the base color and the highlight only; the other Material fields keep their starting
// values.
static Material MakeMaterial(Color base, double specular = 0.3, double shininess = 20)
{
    Material m;
    m.Base = base;
    m.Specular = specular;
    m.Shininess = shininess;
    return m;
}

// A metal crate in three-quarter view: its front face covers the hitbox
// (25, 20, 80, 50); the top and the right side recede up and to the right.
static void DrawCrate(Canvas& c)
{
    // The depth vector (15, -12) carries the front's top and right edges to y 9 and x 120, inside
    // the 135 x 90 canvas. All three faces are built from these numbers, so their shared corners
    // stay joined when one changes.
    const double left = 25, right = 105, top = 21, bottom = 71, depthX = 15, depthY = 12;
    Material steel = MakeMaterial(Rgb(128, 134, 140), 0.35);
    Material panel = MakeMaterial(Rgb(86, 92, 100), 0.25);
    Material orange = MakeMaterial(Rgb(214, 120, 30), 0.3);

    Sdf topFace = Polygon({{left, top}, {right, top}, {right + depthX, top - depthY}, {left + depthX, top - depthY}});
    Sdf sideFace =
        Polygon({{right, top}, {right + depthX, top - depthY}, {right + depthX, bottom - depthY}, {right, bottom}});
    Sdf front = RoundBox({(left + right) / 2, (top + bottom) / 2}, (right - left) / 2, (bottom - top) / 2, 1);

    Relief flatTop;
    flatTop.BevelWidth = 1.2;
    flatTop.Tilt = {0, -0.9};
    Fill(c, topFace, Lit(steel, flatTop));
    Relief flatSide;
    flatSide.BevelWidth = 1.2;
    flatSide.Tilt = {0.9, 0};
    Fill(c, sideFace, Lit(steel, flatSide));
    // Top: an inset hatch and a handle; side: ribs.
    Sdf hatch = Polygon({{left + 10, top - 2},
                         {right - 10, top - 2},
                         {right - 10 + depthX * 0.7, top - depthY + 2},
                         {left + 10 + depthX * 0.7, top - depthY + 2}});
    Fill(c, hatch, Lit(panel, flatTop), Blend::Atop);
    Fill(c, Capsule({left + 40, top - 6}, {left + 58, top - 6}, 1.0, 1.0), Solid(Rgb(40, 42, 46), 0.8), Blend::Atop);
    // The ribs stand at a quarter, half and three quarters of the depth. For k = 2, x is 112.5 and
    // y is 15, so the rib follows the slant of the side face.
    for (int k = 1; k <= 3; k++) {
        double x = right + depthX * k / 4.0, y = top - depthY * k / 4.0;
        Fill(c, Capsule({x, y + 2}, {x, y + (bottom - top) - 2}, 0.5, 0.5), Solid(Rgb(30, 32, 36), 0.45), Blend::Atop);
    }

    // Front: a beveled frame around a recessed panel crossed by braces.
    Relief frameRelief;
    frameRelief.BevelWidth = 2;
    frameRelief.BevelSlope = 0.7;
    Fill(c, front, Lit(steel, frameRelief));
    Sdf inner =
        RoundBox({(left + right) / 2, (top + bottom) / 2 - 3}, (right - left) / 2 - 6, (bottom - top) / 2 - 9, 1);
    Relief recess;
    recess.BevelWidth = 1.5;
    recess.BevelSlope = -0.6;
    Fill(c, inner, Lit(panel, recess));
    // The braces run between the exact corners of the inner panel, (31, 27) to (99, 59), so their
    // round ends would stick out onto the frame without the intersection.
    Sdf braces = Intersect(inner,
                           Union(Capsule({left + 6, top + 6}, {right - 6, bottom - 12}, 2.2, 2.2),
                                 Capsule({right - 6, top + 6}, {left + 6, bottom - 12}, 2.2, 2.2)));
    Fill(c, braces, Lit(steel, frameRelief));
    // The emblem in the middle: an orange disc with a dark cross.
    Vec2 mid = {(left + right) / 2, (top + bottom) / 2 - 3};
    Relief dome;
    dome.BevelWidth = 1.5;
    Fill(c, Circle(mid, 7.5), Lit(orange, dome));
    Fill(c, Union(RoundBox(mid, 4.5, 1.3, 0.4), RoundBox(mid, 1.3, 4.5, 0.4)), Solid(Rgb(40, 28, 20), 0.85),
         Blend::Atop);
    // Hazard stripes along the bottom of the front.
    Sdf band = RoundBox({(left + right) / 2, bottom - 4}, (right - left) / 2 - 3, 2.4, 0.5);
    Fill(c, band, [](const Sample& s) {
        // The stripes lean because x - y is constant along each. It is negative on parts of this
        // band and fmod keeps the sign, so 400, a multiple of 8, makes it positive without
        // shifting the pattern: (34, 66) leaves 0 and is yellow, (30, 66) leaves 4 and is dark.
        bool yellow = std::fmod(s.p.x - s.p.y + 400, 8.0) < 4.0;
        return yellow ? Rgba{0.92, 0.74, 0.12, 1} : Rgba{0.1, 0.09, 0.08, 1};
    });
    // Rivets at the corners.
    for (double x : {left + 3, right - 3})
        for (double y : {top + 3, bottom - 9})
            Fill(c, Circle({x, y}, 1.1), Solid(Rgb(200, 205, 210), 0.9), Blend::Atop);
}

Image CrateSheet()
{
    Canvas c = MakeCanvas(135, 90);
    DrawCrate(c);
    return Resolve(c);
}

// One power-up frame; phase 0..3 sets the pulse and turns the ring's lights.
static void DrawPowerUp(Canvas& c, int phase)
{
    static const double pulse[4] = {0.0, 0.5, 1.0, 0.5};
    const Vec2 centre = {24, 24};
    double k = pulse[phase];

    Glow(
        c,
        [=](Vec2 p) {
            double r = Length(p - centre);
            double halo = std::exp(-std::pow((r - 15.5) / (2.5 + 2.0 * k), 2)) * (0.35 + 0.45 * k);
            double inner = std::exp(-r * r / 150) * (0.3 + 0.3 * k);
            Color col = Mix({0.1, 0.7, 0.35}, {0.6, 1.0, 0.7}, k);
            return col * std::min(1.0, halo + inner);
        },
        0, 0, 48, 48);

    Material metal = MakeMaterial(Rgb(150, 158, 168), 0.6, 30);
    Relief ringRelief;
    ringRelief.BevelWidth = 1.6;
    ringRelief.BevelSlope = 0.9;
    Fill(c, Ring(centre, 13.5, 2.3), Lit(metal, ringRelief));
    // Four lights that walk round the ring from frame to frame.
    for (int i = 0; i < 4; i++) {
        // Index i spaces the lights a quarter turn apart and each phase adds 22.5 degrees. A fifth
        // step would put every light where its neighbour began, so the loop closes without a jump.
        double angle = (i * 0.5 + phase * 0.125) * Pi;
        Vec2 at = centre + Vec2{std::cos(angle), std::sin(angle)} * 13.5;
        Fill(c, Circle(at, 1.5), Solid(Mix({0.3, 0.9, 0.5}, {0.9, 1.0, 0.9}, k)), Blend::Atop);
    }

    // The energy orb with a bolt in it.
    Fill(c, Circle(centre, 10.5), [=](const Sample& s) {
        double r = Length(s.p - centre) / 10.5;
        Color core = Mix({0.35, 1.0, 0.55}, {0.85, 1.0, 0.85}, k * 0.6);
        Color rim = {0.02, 0.32, 0.2};
        // The exponent keeps the bright core wide: halfway out, the color is only about a third of
        // the way to the rim.
        Color col = Mix(core, rim, std::pow(r, 1.6));
        return Rgba{col.r, col.g, col.b, 1};
    });
    Fill(c, Ellipse({centre.x - 4, centre.y - 5}, 3.5, 2.2), Solid({1, 1, 1}, 0.45), Blend::Atop);
    // These are absolute coordinates, symmetric under a half turn about (24, 24); the bolt does
    // not follow a change of centre.
    Sdf bolt = Polygon({{26.5, 14.5}, {19, 25.5}, {23.6, 25.5}, {21.5, 33.5}, {29, 22.5}, {24.4, 22.5}});
    Fill(c, Offset(bolt, 0.9), Solid(Rgb(20, 80, 40), 0.8), Blend::Atop);
    Fill(c, bolt, Solid(Mix(Rgb(255, 250, 200), Rgb(255, 255, 255), k)));
}

Image PowerUpSheet()
{
    Image sheet = MakeImage(192, 48);
    for (int phase = 0; phase < 4; phase++) {
        // A fresh canvas for each phase keeps one frame's glow out of the next.
        Canvas c = MakeCanvas(48, 48);
        DrawPowerUp(c, phase);
        Paste(sheet, Resolve(c, 10.0 / 255.0), phase * 48, 0);
    }
    return sheet;
}
