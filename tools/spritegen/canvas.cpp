/*
 * Draws antialiased shapes into a floating-point canvas and turns it into an image with hard
 * transparency. Shape functions return closures that give a signed distance, and combinators wrap
 * them into new ones. Fill asks such a closure for distance and slope near the shape's edge and
 * inside it, hands both to a shader such as Lit, and Composite blends the result into
 * premultiplied pixels. Later fills cover or light earlier ones, so their order matters; Resolve
 * or ResolveOwnEdges comes last, and Paste gathers the images in a sheet.
 */
#include "canvas.h"

#include "palette.h"

#include <algorithm>
#include <cmath>

const Color BackgroundColor = {15 / 255.0, 15 / 255.0, 15 / 255.0};

// Upper left, toward the viewer (y grows downward).
const double LightX = -1.0;
const double LightY = -1.25;
const double LightZ = 1.6;

// Samples per axis of an edge pixel: 36 coverage levels.
static const int EdgeSamples = 6;

double Dot(Vec2 a, Vec2 b)
{
    return a.x * b.x + a.y * b.y;
}
double Length(Vec2 a)
{
    return std::sqrt(a.x * a.x + a.y * a.y);
}

Vec2 Normalize(Vec2 a)
{
    double l = Length(a);
    // A zero vector stays zero instead of being divided by zero; Fill relies on this where the
    // distance has no slope.
    if (l <= 0)
        return {0, 0};
    return {a.x / l, a.y / l};
}

Vec2 Rotate(Vec2 a, double angle)
{
    double c = std::cos(angle), s = std::sin(angle);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}

Color Rgb(int r, int g, int b)
{
    return {r / 255.0, g / 255.0, b / 255.0};
}
Color Mix(Color a, Color b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
double Clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
double Lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

double SmoothStep(double edge0, double edge1, double v)
{
    double t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

Sdf Circle(Vec2 centre, double radius)
{
    return [=](Vec2 p) { return Length(p - centre) - radius; };
}

Sdf Ellipse(Vec2 centre, double rx, double ry)
{
    // First-order distance f / |grad f|: exact enough within a few pixels of the edge.
    return [=](Vec2 p) {
        double qx = (p.x - centre.x) / rx, qy = (p.y - centre.y) / ry;
        double len = std::sqrt(qx * qx + qy * qy);
        double gx = qx / rx, gy = qy / ry;
        double gl = std::sqrt(gx * gx + gy * gy);
        // At the centre the gradient vanishes and the division would fail; the smaller radius is
        // the true depth there.
        if (gl < 1e-9)
            return -std::min(rx, ry);
        return (len - 1) * len / gl;
    };
}

Sdf RoundBox(Vec2 centre, double halfWidth, double halfHeight, double radius)
{
    return [=](Vec2 p) {
        // The half sizes include the rounding. With halfWidth 5 and radius 1, a point 5 to the
        // side of the centre gets 1 + 0 - 1 = 0, right on the edge.
        double qx = std::fabs(p.x - centre.x) - halfWidth + radius;
        double qy = std::fabs(p.y - centre.y) - halfHeight + radius;
        double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
    };
}

Sdf Capsule(Vec2 a, Vec2 b, double ra, double rb)
{
    return [=](Vec2 p) {
        Vec2 pa = p - a, ba = b - a;
        double len2 = Dot(ba, ba);
        double h = len2 > 0 ? Clamp01(Dot(pa, ba) / len2) : 0;
        return Length(pa - ba * h) - Lerp(ra, rb, h);
    };
}

Sdf Polygon(std::vector<Vec2> points)
{
    return [pts = std::move(points)](Vec2 p) {
        size_t n = pts.size();
        double best = 1e30;
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            Vec2 a = pts[j], b = pts[i];
            Vec2 e = b - a, w = p - a;
            double len2 = Dot(e, e);
            double h = len2 > 0 ? Clamp01(Dot(w, e) / len2) : 0;
            Vec2 q = w - e * h;
            best = std::min(best, Dot(q, q));
            // Counts the edges that a ray to the right of p crosses; an odd count means inside.
            // Horizontal edges fail this test, so the division below never meets zero.
            if ((a.y > p.y) != (b.y > p.y)) {
                double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (p.x < x)
                    inside = !inside;
            }
        }
        double d = std::sqrt(best);
        return inside ? -d : d;
    };
}

Sdf MirroredPolygon(std::vector<Vec2> halfPoints, double axis)
{
    std::vector<Vec2> all = halfPoints;
    // Walks back from the last point so the outline stays one loop: (5, 0), (8, 10) about axis 5
    // adds (2, 10), (5, 0).
    for (size_t i = halfPoints.size(); i-- > 0;)
        all.push_back({2 * axis - halfPoints[i].x, halfPoints[i].y});
    return Polygon(all);
}

Sdf Ring(Vec2 centre, double radius, double halfThickness)
{
    return [=](Vec2 p) { return std::fabs(Length(p - centre) - radius) - halfThickness; };
}

Sdf Union(Sdf a, Sdf b)
{
    return [=](Vec2 p) { return std::min(a(p), b(p)); };
}

Sdf SmoothUnion(Sdf a, Sdf b, double k)
{
    return [=](Vec2 p) {
        double da = a(p), db = b(p);
        // k must be above 0. Where the distances differ by k or more this is the plain minimum;
        // closer together the joint is filled: da = db = 1 with k = 2 gives 1 - 0.5 = 0.5.
        double h = Clamp01(0.5 + 0.5 * (db - da) / k);
        return Lerp(db, da, h) - k * h * (1 - h);
    };
}

Sdf Intersect(Sdf a, Sdf b)
{
    return [=](Vec2 p) { return std::max(a(p), b(p)); };
}

Sdf Subtract(Sdf a, Sdf b)
{
    return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}

Sdf Offset(Sdf a, double amount)
{
    return [=](Vec2 p) { return a(p) - amount; };
}

Sdf MirrorX(Sdf a, double axis)
{
    return [=](Vec2 p) { return std::min(a(p), a({2 * axis - p.x, p.y})); };
}

Canvas MakeCanvas(int width, int height)
{
    Canvas c;
    c.Width = width;
    c.Height = height;
    // Scale and Origin keep their defaults; set them before filling, since Fill maps design units
    // through them.
    c.Pixels.assign((size_t)width * height, Rgba{0, 0, 0, 0});
    return c;
}

static void Composite(Rgba& dst, const Rgba& src, double coverage, Blend blend)
{
    double a = Clamp01(src.a) * coverage;
    if (a <= 0)
        return;
    switch (blend) {
    case Blend::Over:
        dst.r = src.r * a + dst.r * (1 - a);
        dst.g = src.g * a + dst.g * (1 - a);
        dst.b = src.b * a + dst.b * (1 - a);
        dst.a = a + dst.a * (1 - a);
        break;
    case Blend::Atop:
        // Scaling by dst.a keeps the pixel premultiplied while its coverage stays: an empty pixel
        // gains nothing, and at dst.a 0.5 an opaque src leaves half its color.
        dst.r = src.r * a * dst.a + dst.r * (1 - a);
        dst.g = src.g * a * dst.a + dst.g * (1 - a);
        dst.b = src.b * a * dst.a + dst.b * (1 - a);
        break;
    case Blend::Add: {
        double lr = src.r * a, lg = src.g * a, lb = src.b * a;
        dst.r += lr;
        dst.g += lg;
        dst.b += lb;
        // Coverage grows with the brightest channel: dst.a 0.5 and light 0.4 give 0.7. The colors
        // themselves may pass 1 and are clamped only when quantized.
        double l = std::min(1.0, std::max(lr, std::max(lg, lb)));
        dst.a = dst.a + (1 - dst.a) * l;
        break;
    }
    }
}

static Vec2 DesignPoint(const Canvas& canvas, double px, double py)
{
    return {(px - canvas.Origin.x) / canvas.Scale, (py - canvas.Origin.y) / canvas.Scale};
}

void Fill(Canvas& canvas, const Sdf& shape, const Shader& shader, double x0, double y0, double x1, double y1,
          Blend blend)
{
    int i0 = std::max(0, (int)std::floor(x0 * canvas.Scale + canvas.Origin.x) - 1);
    int j0 = std::max(0, (int)std::floor(y0 * canvas.Scale + canvas.Origin.y) - 1);
    int i1 = std::min(canvas.Width - 1, (int)std::ceil(x1 * canvas.Scale + canvas.Origin.x) + 1);
    int j1 = std::min(canvas.Height - 1, (int)std::ceil(y1 * canvas.Scale + canvas.Origin.y) + 1);
    double h = 0.5 / canvas.Scale;
    for (int j = j0; j <= j1; j++) {
        for (int i = i0; i <= i1; i++) {
            Vec2 p = DesignPoint(canvas, i + 0.5, j + 0.5);
            double d = shape(p);
            double dpx = d * canvas.Scale;
            // A pixel's corner is 0.71 pixels from its centre, so more than 1 pixel from the edge
            // it lies wholly inside or outside. This needs a shape function that doesn't overstate
            // the distance; one that does would lose edge pixels.
            if (dpx > 1.0)
                continue;
            double coverage = 1;
            if (dpx > -1.0) {
                int inside = 0;
                for (int sy = 0; sy < EdgeSamples; sy++)
                    for (int sx = 0; sx < EdgeSamples; sx++) {
                        Vec2 q = DesignPoint(canvas, i + (sx + 0.5) / EdgeSamples, j + (sy + 0.5) / EdgeSamples);
                        if (shape(q) < 0)
                            inside++;
                    }
                coverage = inside / double(EdgeSamples * EdgeSamples);
                if (inside == 0)
                    continue;
            }
            // Differences over half a pixel to each side; only their direction is kept. Edge
            // pixels are shaded at their centre even if that lies just outside, so the shader can
            // get a positive d.
            double gx = shape({p.x + h, p.y}) - shape({p.x - h, p.y});
            double gy = shape({p.x, p.y + h}) - shape({p.x, p.y - h});
            Sample s = {p, d, Normalize({gx, gy})};
            Composite(canvas.Pixels[(size_t)j * canvas.Width + i], shader(s), coverage, blend);
        }
    }
}

void Fill(Canvas& canvas, const Sdf& shape, const Shader& shader, Blend blend)
{
    Vec2 a = DesignPoint(canvas, 0, 0);
    Vec2 b = DesignPoint(canvas, canvas.Width, canvas.Height);
    Fill(canvas, shape, shader, a.x, a.y, b.x, b.y, blend);
}

void Glow(Canvas& canvas, const std::function<Color(Vec2)>& light, double x0, double y0, double x1, double y1)
{
    int i0 = std::max(0, (int)std::floor(x0 * canvas.Scale + canvas.Origin.x));
    int j0 = std::max(0, (int)std::floor(y0 * canvas.Scale + canvas.Origin.y));
    int i1 = std::min(canvas.Width - 1, (int)std::ceil(x1 * canvas.Scale + canvas.Origin.x));
    int j1 = std::min(canvas.Height - 1, (int)std::ceil(y1 * canvas.Scale + canvas.Origin.y));
    for (int j = j0; j <= j1; j++)
        for (int i = i0; i <= i1; i++) {
            Color c = light(DesignPoint(canvas, i + 0.5, j + 0.5));
            Composite(canvas.Pixels[(size_t)j * canvas.Width + i], Rgba{c.r, c.g, c.b, 1}, 1, Blend::Add);
        }
}

Shader Solid(Color color, double opacity)
{
    return [=](const Sample&) { return Rgba{color.r, color.g, color.b, opacity}; };
}

Shader Lit(const Material& m, const Relief& relief, const std::function<Color(Vec2)>& texture)
{
    return [=](const Sample& s) {
        double t = std::max(0.0, -s.d);
        // Height slopes of the surface, summed; the normal is (slope, 1) normalised.
        double sx = relief.Tilt.x, sy = relief.Tilt.y;
        if (relief.CylinderHalfWidth > 0) {
            // The limit of 0.97 caps the slope near 4; at u = 1 the root below would be zero.
            double u = std::clamp((s.p.x - relief.CylinderAxis) / relief.CylinderHalfWidth, -0.97, 0.97);
            sx += u / std::sqrt(1 - u * u);
        }
        if (relief.DomeRadius > 0) {
            double k = std::clamp(1 - t / relief.DomeRadius, 0.0, 0.97);
            double slope = k / std::sqrt(1 - k * k);
            sx += s.g.x * slope;
            sy += s.g.y * slope;
        }
        if (relief.BevelWidth > 0 && t < relief.BevelWidth) {
            // Falls from full slope at the edge to flat at BevelWidth. With the defaults k is 0.8
            // at the edge, a slope of 0.8 / 0.6 = 1.33, and 0.4 one unit in, a slope of 0.44. s.g
            // points outward, so edges facing the light brighten.
            double k = std::min(0.97, relief.BevelSlope * (1 - t / relief.BevelWidth));
            double slope = k / std::sqrt(1 - k * k);
            sx += s.g.x * slope;
            sy += s.g.y * slope;
        }
        double nl = std::sqrt(sx * sx + sy * sy + 1);
        double nx = sx / nl, ny = sy / nl, nz = 1 / nl;
        double ll = std::sqrt(LightX * LightX + LightY * LightY + LightZ * LightZ);
        double lx = LightX / ll, ly = LightY / ll, lz = LightZ / ll;
        // Surfaces turned away from the light get no diffuse part. A flat one gets 1.6 / 2.26 =
        // 0.71, so the default material shows 0.32 + 0.78 * 0.71 = 0.87 of its base color before
        // the highlight.
        double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
        double hx = lx, hy = ly, hz = lz + 1;
        double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
        double highlight = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl), m.Shininess);
        Color base = texture ? m.Base * texture(s.p) : m.Base;
        Color c = base * (m.Ambient + m.Diffuse * diffuse) + m.SpecularColor * (m.Specular * highlight);
        return Rgba{c.r, c.g, c.b, 1};
    };
}

Image MakeImage(int width, int height)
{
    Image im;
    im.Width = width;
    im.Height = height;
    im.Rgb.assign((size_t)width * height * 3, 0);
    im.Opaque.assign((size_t)width * height, 0);
    return im;
}

static int Quantize(double v)
{
    return (int)std::lround(Clamp01(v) * 255);
}

// Makes pixel k opaque, its 0..1 channels quantized and moved off the color key.
static void PutOpaque(Image& im, size_t k, double r, double g, double b)
{
    uint8_t rgb[3] = {(uint8_t)Quantize(r), (uint8_t)Quantize(g), (uint8_t)Quantize(b)};
    MakeKeySafe(rgb);
    im.Rgb[k * 3] = rgb[0];
    im.Rgb[k * 3 + 1] = rgb[1];
    im.Rgb[k * 3 + 2] = rgb[2];
    im.Opaque[k] = 1;
}

Image Resolve(const Canvas& canvas, double keepDifference)
{
    Image im = MakeImage(canvas.Width, canvas.Height);
    for (size_t k = 0; k < canvas.Pixels.size(); k++) {
        const Rgba& px = canvas.Pixels[k];
        double a = Clamp01(px.a);
        if (a < 0.004)
            continue;
        double r = px.r + (1 - a) * BackgroundColor.r;
        double g = px.g + (1 - a) * BackgroundColor.g;
        double b = px.b + (1 - a) * BackgroundColor.b;
        double diff = std::max(std::fabs(r - BackgroundColor.r),
                               std::max(std::fabs(g - BackgroundColor.g), std::fabs(b - BackgroundColor.b)));
        // Drops faint fringes: white at coverage 0.02 differs from the background by 0.019, below
        // the default 0.031, and goes; at 0.04 it differs by 0.038 and stays. From coverage 0.75
        // up, even the background's own color stays opaque.
        if (a < 0.75 && diff < keepDifference)
            continue;
        PutOpaque(im, k, r, g, b);
    }
    return im;
}

Image ResolveOwnEdges(const Canvas& canvas, double cut, double floor)
{
    Image im = MakeImage(canvas.Width, canvas.Height);
    for (size_t k = 0; k < canvas.Pixels.size(); k++) {
        const Rgba& px = canvas.Pixels[k];
        double a = Clamp01(px.a);
        // The second test guards the division by a when cut is 0.
        if (a < cut || a <= 0)
            continue;
        // Dividing by a undoes the premultiplication. With cut 0.5 and floor 0.6, the pixel's own
        // color is scaled by 0.6 at a = 0.5, by 0.8 at 0.75 and by 1 at full coverage.
        double shade = (floor + (1 - floor) * (a - cut) / std::max(1e-9, 1 - cut)) / a;
        PutOpaque(im, k, px.r * shade, px.g * shade, px.b * shade);
    }
    return im;
}

void Paste(Image& sheet, const Image& frame, int x, int y)
{
    for (int j = 0; j < frame.Height; j++)
        for (int i = 0; i < frame.Width; i++) {
            int sx = x + i, sy = y + j;
            if (sx < 0 || sy < 0 || sx >= sheet.Width || sy >= sheet.Height)
                continue;
            size_t s = (size_t)j * frame.Width + i, d = (size_t)sy * sheet.Width + sx;
            // Transparent pixels are copied too, so they clear what the sheet held there.
            sheet.Opaque[d] = frame.Opaque[s];
            for (int c = 0; c < 3; c++)
                sheet.Rgb[d * 3 + c] = frame.Rgb[s * 3 + c];
        }
}

void PixelColor(const Image& image, int x, int y, uint8_t rgb[3])
{
    // x and y must lie inside the image. A transparent pixel gives the key instead of its stored
    // bytes, which is why PutOpaque moves real colors off the key.
    size_t k = (size_t)y * image.Width + x;
    if (!image.Opaque[k]) {
        rgb[0] = 255;
        rgb[1] = 0;
        rgb[2] = 255;
        return;
    }
    for (int c = 0; c < 3; c++)
        rgb[c] = image.Rgb[k * 3 + c];
}
