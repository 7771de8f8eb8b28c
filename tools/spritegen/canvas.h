// The drawing surface of the generator: premultiplied RGBA in doubles, shapes
// given as signed distance functions, coverage found by supersampling the
// edge pixels, shading by a light from the upper left. A canvas resolves into
// an opaque-or-transparent image where every pixel is either the color key or
// a color composited over the game's dark background.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct Vec2 {
    double x;
    double y;
};

inline Vec2 operator+(Vec2 a, Vec2 b)
{
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b)
{
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, double s)
{
    return {a.x * s, a.y * s};
}
double Dot(Vec2 a, Vec2 b);
double Length(Vec2 a);
Vec2 Normalize(Vec2 a);
// Rotation by angle radians (y down, so positive turns clockwise on screen).
Vec2 Rotate(Vec2 a, double angle);

struct Color {
    double r;
    double g;
    double b;
};

inline Color operator+(Color a, Color b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Color operator*(Color a, double s)
{
    return {a.r * s, a.g * s, a.b * s};
}
inline Color operator*(Color a, Color b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
// Color from 0..255 components.
Color Rgb(int r, int g, int b);
Color Mix(Color a, Color b, double t);
double Clamp01(double v);
double SmoothStep(double edge0, double edge1, double v);
double Lerp(double a, double b, double t);

// The game clears the screen to this color; edges are composited over it.
extern const Color BackgroundColor;

// A signed distance in design units: negative inside, positive outside.
using Sdf = std::function<double(Vec2)>;

Sdf Circle(Vec2 centre, double radius);
Sdf Ellipse(Vec2 centre, double rx, double ry);
// Axis-aligned box with rounded corners (radius 0 for sharp corners).
Sdf RoundBox(Vec2 centre, double halfWidth, double halfHeight, double radius);
// Segment from a to b thickened to radius r (radius may taper from ra to rb).
Sdf Capsule(Vec2 a, Vec2 b, double ra, double rb);
// Closed polygon, any winding; exact distance.
Sdf Polygon(std::vector<Vec2> points);
// Polygon with its points mirrored about the vertical line x = axis (the points give one side, top to bottom).
Sdf MirroredPolygon(std::vector<Vec2> halfPoints, double axis);
// Ring of a circle: |distance to circle| - halfThickness.
Sdf Ring(Vec2 centre, double radius, double halfThickness);
Sdf Union(Sdf a, Sdf b);
Sdf SmoothUnion(Sdf a, Sdf b, double k);
Sdf Intersect(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
// The shape grown (positive) or shrunk (negative) by amount.
Sdf Offset(Sdf a, double amount);
// Mirror image about x = axis, united with the original.
Sdf MirrorX(Sdf a, double axis);

struct Rgba {
    double r;
    double g;
    double b;
    double a;
};

// What a shader sees at a pixel centre.
struct Sample {
    Vec2 p;    // design coordinates
    double d;  // signed distance there (design units)
    Vec2 g;    // outward unit gradient of the distance
};

// Straight (not premultiplied) color and opacity of a shape at a sample.
using Shader = std::function<Rgba(const Sample&)>;

enum class Blend {
    Over,  // paint over what is there
    Atop,  // paint only where something is already, keeping its coverage
    Add,   // add light; coverage grows with the light's brightness
};

struct Canvas {
    int Width = 0;
    int Height = 0;
    double Scale = 1;          // pixels per design unit
    Vec2 Origin = {0, 0};      // pixel position of design (0, 0)
    std::vector<Rgba> Pixels;  // premultiplied
};

Canvas MakeCanvas(int width, int height);

// Paints shape with the shader inside the design-unit box [x0, x1] x [y0, y1].
void Fill(Canvas& canvas, const Sdf& shape, const Shader& shader, double x0, double y0, double x1, double y1,
          Blend blend = Blend::Over);
// The same, with the box found from the shape by a coarse scan of the canvas.
void Fill(Canvas& canvas, const Sdf& shape, const Shader& shader, Blend blend = Blend::Over);
// Adds light that is not bound to a shape edge: shader gets d = 0 and g = (0, 0).
void Glow(Canvas& canvas, const std::function<Color(Vec2)>& light, double x0, double y0, double x1, double y1);

// A flat color.
Shader Solid(Color color, double opacity = 1);

// How a lit surface bends: the tilt of its normal at a sample.
struct Relief {
    double BevelWidth = 2;    // design units over which the edge rounds off
    double BevelSlope = 0.8;  // 0 flat .. 1 vertical at the very edge
    double DomeRadius = 0;    // > 0: the whole shape bulges like a dome of this radius
    Vec2 Tilt = {0, 0};       // a constant slope of the whole surface
    double CylinderAxis = 0;  // CylinderHalfWidth > 0: rounded across x about this axis
    double CylinderHalfWidth = 0;
};

struct Material {
    Color Base;
    double Ambient = 0.32;
    double Diffuse = 0.78;
    double Specular = 0.35;
    double Shininess = 24;
    Color SpecularColor = {1, 1, 1};
};

// A surface lit from the upper left with the given relief; texture, when set, tints the base color.
Shader Lit(const Material& material, const Relief& relief, const std::function<Color(Vec2)>& texture = nullptr);

// Light coming from the upper left, toward the viewer.
extern const double LightX, LightY, LightZ;

struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb;     // 3 bytes a pixel, rows top to bottom
    std::vector<uint8_t> Opaque;  // 1 where a color is, 0 where the key shows
};

// Every pixel either transparent or the canvas composited over the background.
// A pixel whose coverage is below 0.75 and that would differ from the background
// by less than keepDifference (0..1) becomes transparent.
Image Resolve(const Canvas& canvas, double keepDifference = 8.0 / 255.0);
// For pieces that pile up on each other (explosions): no darkening toward the
// background. A pixel is opaque where coverage reaches cut; there it keeps its
// own color, darkened toward floor x that color as coverage falls to cut.
Image ResolveOwnEdges(const Canvas& canvas, double cut, double floor);
// A new image of the given size, all transparent.
Image MakeImage(int width, int height);
// Copies a frame into a sheet at (x, y).
void Paste(Image& sheet, const Image& frame, int x, int y);
// The color a pixel is written with: the key where transparent.
void PixelColor(const Image& image, int x, int y, uint8_t rgb[3]);
