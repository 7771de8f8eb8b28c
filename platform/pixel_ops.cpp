#include "pixel_ops.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The loops are written on 32-byte vectors of the compiler's vector extension
// (64-byte ones in the long-copy loop). On x86 each entry point is built for
// AVX-512, AVX2 and the SSE2 baseline, and the loader picks the one the processor
// runs; the inlined helpers take on the instruction set of the routine they are
// inlined into.
// Windows has no ifunc, the clones' loader, and under ThreadSanitizer it crashes
// (KELMAR_NO_CLONES): there the loops are built for the baseline only.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32) && !defined(KELMAR_NO_CLONES)
#define PIXEL_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define PIXEL_CLONES
#endif
#define PIXEL_INLINE static inline __attribute__((always_inline))

namespace {

template <typename T>
struct Vec {
    typedef T V32 __attribute__((vector_size(32)));
    typedef T V16 __attribute__((vector_size(16)));
};

template <typename V>
PIXEL_INLINE void Load(V& v, const uint8_t* p)
{
    memcpy(&v, p, sizeof v);
}

template <typename V>
PIXEL_INLINE void Store(uint8_t* p, const V& v)
{
    memcpy(p, &v, sizeof v);
}

// One vector of the keyed copy: destination pixels stay where the source holds the key.
template <typename V>
PIXEL_INLINE void KeyedStep(uint8_t* d, const uint8_t* s, const V& key)
{
    V sv, dv;
    Load(sv, s);
    Load(dv, d);
    Store<V>(d, sv == key ? dv : sv);
}

template <typename T>
PIXEL_INLINE void KeyedScalar(uint8_t* d, const uint8_t* s, size_t bytes, T key)
{
    for (size_t i = 0; i < bytes; i += sizeof(T)) {
        T v;
        memcpy(&v, s + i, sizeof v);
        if (v != key)
            memcpy(d + i, &v, sizeof v);
    }
}

// Keyed copy of one row of `bytes` bytes; source and destination must not overlap.
// A row whose length is not a multiple of the vector ends with a vector that
// overlaps the one before it. That last vector is read before anything is stored:
// a load from bytes still on their way to memory waits until they land, and the
// destination's old pixels give the same result there as the new ones.
template <typename T>
PIXEL_INLINE void KeyedRow(uint8_t* d, const uint8_t* s, size_t bytes, T key)
{
    typedef typename Vec<T>::V32 V32;
    typedef typename Vec<T>::V16 V16;
    if (bytes >= 32) {
        V32 k = V32{} + key;
        V32 ts, td;
        Load(ts, s + bytes - 32);
        Load(td, d + bytes - 32);
        V32 tail = ts == k ? td : ts;
        size_t i = 0;
        for (; i + 64 < bytes; i += 64) {
            KeyedStep<V32>(d + i, s + i, k);
            KeyedStep<V32>(d + i + 32, s + i + 32, k);
        }
        if (i + 32 < bytes)
            KeyedStep<V32>(d + i, s + i, k);
        Store<V32>(d + bytes - 32, tail);
    } else if (bytes >= 16) {
        V16 k = V16{} + key;
        V16 as, ad, bs, bd;
        Load(as, s);
        Load(ad, d);
        Load(bs, s + bytes - 16);
        Load(bd, d + bytes - 16);
        Store<V16>(d, as == k ? ad : as);
        Store<V16>(d + bytes - 16, bs == k ? bd : bs);
    } else {
        KeyedScalar<T>(d, s, bytes, key);
    }
}

// Plain copy of `bytes` bytes (no overlap). Sizes are taken in classes of powers
// of two, each class moved as a fixed set of vectors from both ends that may
// overlap: run lengths vary from row to row, and a loop whose trip count follows
// them would be mispredicted on most rows. All loads of a class come before its
// stores, so that none waits behind a store still on its way to memory.
PIXEL_INLINE void CopyBytes(uint8_t* d, const uint8_t* s, size_t bytes)
{
    typedef uint8_t V32 __attribute__((vector_size(32)));
    typedef uint8_t V16 __attribute__((vector_size(16)));
    if (bytes > 64) {
        if (bytes > 256) {
            // The loop's stores are aligned: a store that straddles two cache
            // lines costs two. The unaligned first and last vectors cover the rest.
            // 64-byte vectors, one store a cache line where AVX-512 is there, made the
            // 240 x 190 disc (one run of about 300 bytes a row) 0.986 -> 0.958 of the
            // run-length blit the graphics benchmark compares with; elsewhere they
            // are split into the 32- or 16-byte moves the processor has.
            typedef uint8_t V64 __attribute__((vector_size(64)));
            V64 head, a, b;
            Load(head, s);
            Load(a, s + bytes - 128);
            Load(b, s + bytes - 64);
            size_t i = 64 - ((uintptr_t)d & 63);
            Store(d, head);
            for (; i + 128 < bytes; i += 128) {
                V64 f, g;
                Load(f, s + i);
                Load(g, s + i + 64);
                Store(d + i, f);
                Store(d + i + 64, g);
            }
            d += bytes - 128;
            Store(d, a);
            Store(d + 64, b);
        } else if (bytes > 128) {
            V32 a, b, c, e, f, g, h, k;
            Load(a, s);
            Load(b, s + 32);
            Load(c, s + 64);
            Load(e, s + 96);
            Load(f, s + bytes - 128);
            Load(g, s + bytes - 96);
            Load(h, s + bytes - 64);
            Load(k, s + bytes - 32);
            Store(d, a);
            Store(d + 32, b);
            Store(d + 64, c);
            Store(d + 96, e);
            Store(d + bytes - 128, f);
            Store(d + bytes - 96, g);
            Store(d + bytes - 64, h);
            Store(d + bytes - 32, k);
        } else {
            V32 a, b, c, e;
            Load(a, s);
            Load(b, s + 32);
            Load(c, s + bytes - 64);
            Load(e, s + bytes - 32);
            Store(d, a);
            Store(d + 32, b);
            Store(d + bytes - 64, c);
            Store(d + bytes - 32, e);
        }
    } else if (bytes > 16) {
        if (bytes > 32) {
            V32 a, b;
            Load(a, s);
            Load(b, s + bytes - 32);
            Store(d, a);
            Store(d + bytes - 32, b);
        } else {
            V16 a, b;
            Load(a, s);
            Load(b, s + bytes - 16);
            Store(d, a);
            Store(d + bytes - 16, b);
        }
    } else if (bytes >= 8) {
        uint64_t a, b;
        Load(a, s);
        Load(b, s + bytes - 8);
        Store(d, a);
        Store(d + bytes - 8, b);
    } else if (bytes >= 4) {
        uint32_t a, b;
        Load(a, s);
        Load(b, s + bytes - 4);
        Store(d, a);
        Store(d + bytes - 4, b);
    } else if (bytes >= 2) {
        uint16_t a, b;
        Load(a, s);
        Load(b, s + bytes - 2);
        Store(d, a);
        Store(d + bytes - 2, b);
    } else if (bytes == 1) {
        *d = *s;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Spans at least this long are filled by the processor's string store.
const size_t LongFillBytes = 4096;
#endif

// Fills `bytes` bytes with a repeating 32-bit pattern (the pixel value spread over 4 bytes).
PIXEL_INLINE void FillBytes(uint8_t* d, size_t bytes, uint32_t pattern)
{
    typedef uint32_t V32 __attribute__((vector_size(32)));
    V32 v = V32{} + pattern;
    size_t i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    // Long spans go to the string store, as memset's do: it writes whole cache
    // lines without first reading them in, which vector stores cannot.
    if (bytes >= LongFillBytes) {
        uint8_t* at = d;
        size_t words = bytes / 4;
        asm volatile("rep stosl" : "+D"(at), "+c"(words) : "a"(pattern) : "memory");
        i = bytes & ~(size_t)3;
    }
#endif
    for (; i + 128 <= bytes; i += 128) {
        Store<V32>(d + i, v);
        Store<V32>(d + i + 32, v);
        Store<V32>(d + i + 64, v);
        Store<V32>(d + i + 96, v);
    }
    for (; i + 32 <= bytes; i += 32)
        Store<V32>(d + i, v);
    // The pattern repeats every 4 bytes and pixels are 1, 2 or 4 bytes: a tail
    // that starts on a pixel boundary continues the pattern from its first byte.
    for (; i < bytes; i++)
        d[i] = (uint8_t)(pattern >> (8 * (i & 3)));
}

// Opaque runs of a color-keyed source surface, listed once per surface and key,
// valid while the surface's Generation stays the same.
struct Run {
    int32_t Start;  // first opaque column
    int32_t End;    // one past the last
};

struct KeyRuns {
    uint32_t Generation = 0;  // of the source when the runs were listed
    uint32_t Seen = 0;        // of the source at the last blit
    int Stable = 0;           // blits since then that found it unchanged
    DWORD Key = 0;
    int Width = 0;
    int Height = 0;
    int BytesPerPixel = 0;
    const uint8_t* Pixels = nullptr;
    std::vector<int32_t> RowFirst;  // Height + 1 indices into Runs: row y holds RowFirst[y] .. RowFirst[y + 1]
    std::vector<uint8_t> Dense;     // 1: the row's runs are not listed, it is left to the vector loop
    std::vector<Run> Spans;         // per row: its opaque columns, widened to whole vectors (empty: 0, 0)
    std::vector<Run> Runs;
    bool Scattered = false;  // most rows are dense: the whole rectangle goes through the vector loop
};

// A row with more runs than this share of its width (1/n) is not listed: short runs
// cost more one by one than the vector loop costs on the whole row.
const int DenseRowShare = 8;
// Blits at most this many bytes wide always take the vector loop.
const int NarrowBlitBytes = 128;
// Runs are used only when they average at least this many pixels of run and gap.
const int MinPixelsPerRun = 24;
// The destination rows are not fetched ahead by hand: the processor's own fetching
// keeps up. Fetching two rows ahead (one prefetch a cache line of the row's span)
// made the 240 x 190 blits 11-16% slower (ship 1.04 -> 0.92 of the run-length blit the
// graphics benchmark compares with, disc 1.20 -> 1.03), and frames A and B no faster
// (1.50 -> 1.45, 1.34 -> 1.32 of their floor).

template <typename T>
static void ListRuns(KeyRuns& cache, IDirectDrawSurface7* source, T key)
{
    cache.RowFirst.resize(source->Height + 1);
    cache.Dense.assign(source->Height, 0);
    cache.Spans.assign(source->Height, Run{0, 0});
    cache.Runs.clear();
    int width = source->Width;
    for (int y = 0; y < source->Height; y++) {
        const T* row = (const T*)(source->Pixels + (size_t)y * source->Pitch);
        size_t first = cache.Runs.size();
        int limit = width / DenseRowShare + 1;
        int count = 0;
        int x = 0;
        while (x < width) {
            while (x < width && row[x] == key)
                x++;
            if (x == width)
                break;
            int start = x;
            while (x < width && row[x] != key)
                x++;
            if (count == 0)
                cache.Spans[y].Start = start;
            cache.Spans[y].End = x;
            if (++count <= limit)
                cache.Runs.push_back(Run{start, x});
        }
        bool dense = count > limit;
        if (dense)
            cache.Runs.resize(first);
        // The vector loop's span is widened to whole vectors of the source row: its
        // loads then never straddle cache lines, and rows mostly share a few lengths,
        // so the loop's trip count is predicted. Key pixels in the margin change nothing.
        if (count > 0) {
            const int vector = 32 / (int)sizeof(T);
            cache.Spans[y].Start &= ~(vector - 1);
            cache.Spans[y].End = std::min(width, (cache.Spans[y].End + vector - 1) & ~(vector - 1));
        }
        cache.Dense[y] = dense;
        cache.RowFirst[y] = (int32_t)first;
    }
    cache.RowFirst[source->Height] = (int32_t)cache.Runs.size();
    cache.Scattered = 2 * std::count(cache.Dense.begin(), cache.Dense.end(), 1) >= source->Height;
}

// The runs of the source for this key, or null while they are not worth listing:
// a surface is scanned only after it was blitted this many times unchanged, so one
// that is redrawn between blits is never scanned at all.
const int StableBlitsBeforeListing = 2;

template <typename T>
static const KeyRuns* RunsFor(IDirectDrawSurface7* source, T key)
{
    KeyRuns* cache = (KeyRuns*)source->BlitCache;
    if (!cache) {
        cache = new KeyRuns;
        source->BlitCache = cache;
        cache->Generation = source->Generation + 1;
        cache->Seen = source->Generation + 1;
    }
    if (cache->Generation == source->Generation && cache->Key == key && cache->Width == source->Width
        && cache->Height == source->Height && cache->BytesPerPixel == source->BytesPerPixel
        && cache->Pixels == source->Pixels)
        return cache;
    if (cache->Seen != source->Generation) {
        cache->Seen = source->Generation;
        cache->Stable = 0;
    }
    if (cache->Stable++ < StableBlitsBeforeListing)
        return nullptr;
    ListRuns<T>(*cache, source, key);
    cache->Generation = source->Generation;
    cache->Key = key;
    cache->Width = source->Width;
    cache->Height = source->Height;
    cache->BytesPerPixel = source->BytesPerPixel;
    cache->Pixels = source->Pixels;
    return cache;
}

// Four vectors of a keyed copy, at 0 and at the three offsets from d and s (which differ as
// the two pitches do), all four loaded before any is stored.
template <typename V>
PIXEL_INLINE void KeyedFour(uint8_t* d, const uint8_t* s, size_t d1, size_t d2, size_t d3, size_t s1, size_t s2,
                            size_t s3, const V& key)
{
    V a, b, c, e, da, db, dc, de;
    Load(a, s);
    Load(b, s + s1);
    Load(c, s + s2);
    Load(e, s + s3);
    Load(da, d);
    Load(db, d + d1);
    Load(dc, d + d2);
    Load(de, d + d3);
    Store<V>(d, a == key ? da : a);
    Store<V>(d + d1, b == key ? db : b);
    Store<V>(d + d2, c == key ? dc : c);
    Store<V>(d + d3, e == key ? de : e);
}

// Rows of one or two vectors (16 to 32 pixels at 16 bits: the stars' cells, the shots) go
// four or two at a time, the loads of all of them before any store. Row after row, each
// row's loads waited on the stores before them, and the star field's blits alone took
// 3-5% more of a replay. The two vectors of a row overlap when it is shorter than 64
// bytes: both are worked out from the pixels as they were, so they agree where they meet.
template <typename T>
PIXEL_INLINE void KeyedRectShort(uint8_t* dest, size_t destPitch, const uint8_t* source, size_t sourcePitch,
                                 size_t bytes, int height, T key)
{
    typedef typename Vec<T>::V32 V32;
    V32 k = V32{} + key;
    int r = 0;
    if (bytes == 32) {
        for (; r + 4 <= height; r += 4)
            KeyedFour<V32>(dest + r * destPitch, source + r * sourcePitch, destPitch, 2 * destPitch, 3 * destPitch,
                           sourcePitch, 2 * sourcePitch, 3 * sourcePitch, k);
        for (; r < height; r++)
            KeyedStep<V32>(dest + r * destPitch, source + r * sourcePitch, k);
        return;
    }
    size_t tail = bytes - 32;
    for (; r + 2 <= height; r += 2)
        KeyedFour<V32>(dest + r * destPitch, source + r * sourcePitch, tail, destPitch, destPitch + tail, tail,
                       sourcePitch, sourcePitch + tail, k);
    if (r < height)
        KeyedRow<T>(dest + r * destPitch, source + r * sourcePitch, bytes, key);
}

template <typename T>
PIXEL_INLINE void KeyedRect(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, int width, int height,
                            T key)
{
    size_t bytes = (size_t)width * sizeof(T);
    if (bytes >= 32 && bytes <= 64) {
        KeyedRectShort<T>(dest, (size_t)destPitch, source, (size_t)sourcePitch, bytes, height, key);
        return;
    }
    for (int r = 0; r < height; r++)
        KeyedRow<T>(dest + (size_t)r * destPitch, source + (size_t)r * sourcePitch, bytes, key);
}

// Keyed copy by the listed runs of each row. Rows whose runs are too many or too
// short for the width go through the vector loop instead, over the part of the
// row between its first and last opaque pixel.
template <typename T>
PIXEL_INLINE void KeyedBlit(IDirectDrawSurface7* dest, int x, int y, IDirectDrawSurface7* source, const RECT& rect,
                            T key)
{
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    size_t destPitch = dest->Pitch, sourcePitch = source->Pitch;
    uint8_t* d = dest->Pixels + (size_t)y * destPitch + (size_t)x * sizeof(T);
    const uint8_t* s = source->Pixels + (size_t)rect.top * sourcePitch + (size_t)rect.left * sizeof(T);
    size_t bytes = (size_t)width * sizeof(T);
    if (bytes <= (size_t)NarrowBlitBytes) {
        KeyedRect<T>(d, (int)destPitch, s, (int)sourcePitch, width, height, key);
        return;
    }
    // Everything the loops read is held in locals: the pixel stores could otherwise
    // alias the cache's fields, and the compiler would reload them after each one.
    const KeyRuns* listed = RunsFor<T>(source, key);
    if (!listed || listed->Scattered) {
        KeyedRect<T>(d, (int)destPitch, s, (int)sourcePitch, width, height, key);
        return;
    }
    const KeyRuns& cache = *listed;
    const int32_t* rowFirst = cache.RowFirst.data() + rect.top;
    const uint8_t* dense = cache.Dense.data() + rect.top;
    const Run* spans = cache.Spans.data() + rect.top;
    const Run* runs = cache.Runs.data();
    const int left = rect.left, right = rect.right;
    if (left == 0 && right == source->Width) {
        // Whole rows, as for a surface holding one sprite: no run needs trimming.
        for (int r = 0; r < height; r++, d += destPitch, s += sourcePitch) {
            int32_t first = rowFirst[r], last = rowFirst[r + 1];
            if (dense[r] || (last - first) * MinPixelsPerRun > width) {
                size_t at = (size_t)spans[r].Start * sizeof(T);
                KeyedRow<T>(d + at, s + at, (size_t)(spans[r].End - spans[r].Start) * sizeof(T), key);
                continue;
            }
            for (int32_t i = first; i < last; i++) {
                size_t at = (size_t)runs[i].Start * sizeof(T);
                CopyBytes(d + at, s + at, (size_t)(runs[i].End - runs[i].Start) * sizeof(T));
            }
        }
        return;
    }
    for (int r = 0; r < height; r++, d += destPitch, s += sourcePitch) {
        int spanStart = std::max(spans[r].Start, left), spanEnd = std::min(spans[r].End, right);
        if (spanStart >= spanEnd)
            continue;
        const Run* b = runs + rowFirst[r];
        const Run* e = runs + rowFirst[r + 1];
        if (!dense[r]) {
            b = std::lower_bound(b, e, left, [](const Run& run, int v) { return run.End <= v; });
            const Run* last = b;
            while (last != e && last->Start < right)
                last++;
            e = last;
        }
        if (dense[r] || (e - b) * MinPixelsPerRun > width) {
            size_t at = (size_t)(spanStart - left) * sizeof(T);
            KeyedRow<T>(d + at, s + at, (size_t)(spanEnd - spanStart) * sizeof(T), key);
            continue;
        }
        for (const Run* run = b; run != e; run++) {
            int start = std::max(run->Start, left), end = std::min(run->End, right);
            size_t at = (size_t)(start - left) * sizeof(T);
            CopyBytes(d + at, s + at, (size_t)(end - start) * sizeof(T));
        }
    }
}

PIXEL_CLONES void KeyedBlit8(IDirectDrawSurface7* dest, int x, int y, IDirectDrawSurface7* source, const RECT& rect,
                             uint8_t key)
{
    KeyedBlit<uint8_t>(dest, x, y, source, rect, key);
}

PIXEL_CLONES void KeyedBlit16(IDirectDrawSurface7* dest, int x, int y, IDirectDrawSurface7* source, const RECT& rect,
                              uint16_t key)
{
    KeyedBlit<uint16_t>(dest, x, y, source, rect, key);
}

PIXEL_CLONES void KeyedBlit32(IDirectDrawSurface7* dest, int x, int y, IDirectDrawSurface7* source, const RECT& rect,
                              uint32_t key)
{
    KeyedBlit<uint32_t>(dest, x, y, source, rect, key);
}

// Keyed copy between rows held apart in memory (the source rows copied out first).
PIXEL_CLONES void KeyedRectAny(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, int width,
                               int height, int bytesPerPixel, DWORD key)
{
    switch (bytesPerPixel) {
    case 1: KeyedRect<uint8_t>(dest, destPitch, source, sourcePitch, width, height, (uint8_t)key); break;
    case 2: KeyedRect<uint16_t>(dest, destPitch, source, sourcePitch, width, height, (uint16_t)key); break;
    default: KeyedRect<uint32_t>(dest, destPitch, source, sourcePitch, width, height, key); break;
    }
}

PIXEL_CLONES void FillSpan(uint8_t* d, size_t bytes, uint32_t pattern)
{
    FillBytes(d, bytes, pattern);
}

PIXEL_CLONES void CopyRows(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, size_t bytes,
                           int height)
{
    for (int r = 0; r < height; r++)
        CopyBytes(dest + (size_t)r * destPitch, source + (size_t)r * sourcePitch, bytes);
}

// Scratch rows for copies within one surface; grows once, then is reused.
std::vector<uint8_t> Scratch;

// The source rectangle's rows copied out of the surface, `bytes` wide each.
const uint8_t* CopyOut(IDirectDrawSurface7* source, const RECT& rect, size_t* bytes)
{
    int bpp = source->BytesPerPixel;
    *bytes = (size_t)(rect.right - rect.left) * bpp;
    size_t need = *bytes * (size_t)(rect.bottom - rect.top);
    if (Scratch.size() < need)
        Scratch.resize(need);
    for (LONG r = rect.top; r < rect.bottom; r++)
        memcpy(Scratch.data() + (size_t)(r - rect.top) * *bytes,
               source->Pixels + (size_t)r * source->Pitch + (size_t)rect.left * bpp, *bytes);
    return Scratch.data();
}

bool Overlaps(IDirectDrawSurface7* dest, int x, int y, IDirectDrawSurface7* source, const RECT& rect)
{
    if (dest != source)
        return false;
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    return x < rect.right && rect.left < x + w && y < rect.bottom && rect.top < y + h;
}

}  // namespace

void PixelFill(IDirectDrawSurface7* dest, const RECT& rect, DWORD value)
{
    int bpp = dest->BytesPerPixel;
    uint32_t pattern = bpp == 1 ? (value & 0xFF) * 0x01010101u : bpp == 2 ? (value & 0xFFFF) * 0x00010001u : value;
    size_t bytes = (size_t)(rect.right - rect.left) * bpp;
    int height = rect.bottom - rect.top;
    uint8_t* d = dest->Pixels + (size_t)rect.top * dest->Pitch + (size_t)rect.left * bpp;
    // Whole rows are one span, the padding between them included: it is never shown.
    if (rect.left == 0 && rect.right == dest->Width && height > 1) {
        bytes += (size_t)dest->Pitch * (height - 1);
        height = 1;
    }
    bool byteWise = pattern == (pattern & 0xFF) * 0x01010101u;
    for (int r = 0; r < height; r++) {
        uint8_t* row = d + (size_t)r * dest->Pitch;
        if (byteWise)
            memset(row, (int)(pattern & 0xFF), bytes);
        else
            FillSpan(row, bytes, pattern);
    }
    dest->Generation++;
}

void PixelCopy(IDirectDrawSurface7* dest, int x, int y, IDirectDrawSurface7* source, const RECT& rect)
{
    int bpp = dest->BytesPerPixel;
    size_t bytes = (size_t)(rect.right - rect.left) * bpp;
    int height = rect.bottom - rect.top;
    uint8_t* d = dest->Pixels + (size_t)y * dest->Pitch + (size_t)x * bpp;
    const uint8_t* s = source->Pixels + (size_t)rect.top * source->Pitch + (size_t)rect.left * bpp;
    if (dest == source) {
        // Within one surface: rows in the order that reads each before it is overwritten.
        for (int i = 0; i < height; i++) {
            int r = y > rect.top ? height - 1 - i : i;
            memmove(d + (size_t)r * dest->Pitch, s + (size_t)r * source->Pitch, bytes);
        }
    } else if (bytes == (size_t)dest->Pitch && bytes == (size_t)source->Pitch) {
        memcpy(d, s, bytes * height);
    } else {
        CopyRows(d, dest->Pitch, s, source->Pitch, bytes, height);
    }
    dest->Generation++;
}

void PixelCopyKeyed(IDirectDrawSurface7* dest, int x, int y, IDirectDrawSurface7* source, const RECT& rect, DWORD key)
{
    if (Overlaps(dest, x, y, source, rect)) {
        size_t bytes;
        const uint8_t* rows = CopyOut(source, rect, &bytes);
        KeyedRectAny(dest->Pixels + (size_t)y * dest->Pitch + (size_t)x * dest->BytesPerPixel, dest->Pitch, rows,
                     (int)bytes, rect.right - rect.left, rect.bottom - rect.top, dest->BytesPerPixel, key);
    } else {
        switch (dest->BytesPerPixel) {
        case 1: KeyedBlit8(dest, x, y, source, rect, (uint8_t)key); break;
        case 2: KeyedBlit16(dest, x, y, source, rect, (uint16_t)key); break;
        default: KeyedBlit32(dest, x, y, source, rect, key); break;
        }
    }
    dest->Generation++;
}

void PixelCopyScaled(IDirectDrawSurface7* dest, const RECT& destRect, IDirectDrawSurface7* source,
                     const RECT& sourceRect)
{
    int bpp = dest->BytesPerPixel;
    int dw = destRect.right - destRect.left, dh = destRect.bottom - destRect.top;
    int sw = sourceRect.right - sourceRect.left, sh = sourceRect.bottom - sourceRect.top;
    const uint8_t* rows = source->Pixels + (size_t)sourceRect.top * source->Pitch + (size_t)sourceRect.left * bpp;
    size_t rowPitch = source->Pitch;
    if (dest == source) {
        rows = CopyOut(source, sourceRect, &rowPitch);
    }
    // Source column of destination column c is floor(c * sw / dw), stepped without division.
    int qx = sw / dw, rx = sw % dw;
    int qy = sh / dh, ry = sh % dh;
    int sy = 0, ey = 0;
    for (int r = 0; r < dh; r++) {
        uint8_t* d = dest->Pixels + (size_t)(destRect.top + r) * dest->Pitch + (size_t)destRect.left * bpp;
        const uint8_t* s = rows + (size_t)sy * rowPitch;
        int sx = 0, ex = 0;
        switch (bpp) {
        case 1:
            for (int c = 0; c < dw; c++) {
                d[c] = s[sx];
                sx += qx;
                ex += rx;
                if (ex >= dw) {
                    ex -= dw;
                    sx++;
                }
            }
            break;
        case 2:
            for (int c = 0; c < dw; c++) {
                memcpy(d + 2 * c, s + 2 * sx, 2);
                sx += qx;
                ex += rx;
                if (ex >= dw) {
                    ex -= dw;
                    sx++;
                }
            }
            break;
        default:
            for (int c = 0; c < dw; c++) {
                memcpy(d + 4 * c, s + 4 * sx, 4);
                sx += qx;
                ex += rx;
                if (ex >= dw) {
                    ex -= dw;
                    sx++;
                }
            }
            break;
        }
        sy += qy;
        ey += ry;
        if (ey >= dh) {
            ey -= dh;
            sy++;
        }
    }
    dest->Generation++;
}

void PixelReleaseCache(IDirectDrawSurface7* surface)
{
    delete (KeyRuns*)surface->BlitCache;
    surface->BlitCache = nullptr;
}
