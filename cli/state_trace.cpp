/*
 * Turns the game's global state into one line of JSON, built by hand in a string the caller owns.
 * The small append helpers each write one piece of syntax at the end of that string, and the entry
 * functions pick which fields of an object go into its array. AppendTraceLine strings these
 * together in a fixed order, reading the game's lists and counters without changing them.
 * WriteTraceLine wraps it for a file and reuses the caller's buffer.
 */
#include "state_trace.h"

#include "game/level.h"
#include "game/objects.h"
#include "game/player.h"
#include "game/random.h"
#include "game/world.h"
#include "input/input.h"

#include <charconv>

// The longest int64_t has 20 characters with its sign, so 24 bytes suffice and the conversion
// cannot fail. No terminator is written, hence the append by end pointer.
static void AppendNumber(std::string* out, int64_t value)
{
    char digits[24];
    std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    out->append(digits, result.ptr);
}

// Appends ",\"key\":" (or without the comma for the first key).
static void AppendKey(std::string* out, const char* key)
{
    // The last character decides the comma, so the opening brace must already be in out; back() on
    // an empty string is undefined. Keys are written unescaped and must need no escaping.
    if (out->back() != '{')
        out->push_back(',');
    out->push_back('"');
    out->append(key);
    out->append("\":");
}

// Appends "[a,b,c,...]" of the given values.
static void AppendArray(std::string* out, const int64_t* values, int count)
{
    out->push_back('[');
    for (int i = 0; i < count; i++) {
        if (i > 0)
            out->push_back(',');
        AppendNumber(out, values[i]);
    }
    out->push_back(']');
}

// 0-based place of frame in the chain that starts at first; -1 when it is not in it.
static int32_t ChainIndex(const AnimFrame* first, const AnimFrame* frame)
{
    int32_t index = 0;
    // In a chain A, B, C, frame C gives 2. A null frame gives -1, because the walk ends before
    // null is ever compared.
    for (const AnimFrame* f = first; f; f = f->next, index++)
        if (f == frame)
            return index;
    return -1;
}

// Appends "[d1,d2,...]", the durations of the chain that starts at first.
static void AppendDurations(std::string* out, const AnimFrame* first)
{
    out->push_back('[');
    for (const AnimFrame* f = first; f; f = f->next) {
        if (f != first)
            out->push_back(',');
        AppendNumber(out, f->duration);
    }
    out->push_back(']');
}

static int32_t ObjectFrame(const GameObject& o)
{
    return ChainIndex(o.firstFrame, o.currentFrame);
}

// Appends "[[...],[...]]" with one entry per object of the list, made by entry.
static void AppendObjects(std::string* out, ObjectList<GameObject>& list, int (*entry)(const GameObject&, int64_t*))
{
    out->push_back('[');
    for (ObjectNode<GameObject>* node = ListFirst(list); node; node = node->next) {
        if (node != ListFirst(list))
            out->push_back(',');
        // An entry function may fill at most 10 values and must return how many it set; the
        // longest, EnemyEntry, sets 8.
        int64_t values[10];
        int count = entry(node->value, values);
        AppendArray(out, values, count);
    }
    out->push_back(']');
}

// Values carry no names in the trace, so their position is their meaning: reordering them changes
// the format.
static int EnemyEntry(const GameObject& o, int64_t* v)
{
    v[0] = o.kind, v[1] = o.x, v[2] = o.y, v[3] = o.hitPoints, v[4] = o.animCountdown;
    v[5] = o.fireCountdown, v[6] = o.targetX, v[7] = o.targetY;
    return 8;
}

static int PlayerShotEntry(const GameObject& o, int64_t* v)
{
    v[0] = o.kind, v[1] = o.x, v[2] = o.y, v[3] = o.hitPoints;
    return 4;
}

static int EnemyShotEntry(const GameObject& o, int64_t* v)
{
    v[0] = o.x, v[1] = o.y, v[2] = o.hitPoints, v[3] = o.damage;
    return 4;
}

static int EffectEntry(const GameObject& o, int64_t* v)
{
    v[0] = o.kind, v[1] = o.x, v[2] = o.y, v[3] = o.hitPoints, v[4] = o.animCountdown, v[5] = ObjectFrame(o);
    return 6;
}

void AppendTraceLine(std::string* out, int32_t frame)
{
    out->push_back('{');
    AppendKey(out, "f");
    AppendNumber(out, frame);
    AppendKey(out, "tick");
    AppendNumber(out, Tick);
    AppendKey(out, "rand");
    AppendNumber(out, RandState);
    AppendKey(out, "spawn");
    AppendNumber(out, SpawnCountdown);
    AppendKey(out, "cool");
    AppendNumber(out, FireCooldown);
    AppendKey(out, "flash");
    AppendNumber(out, ChainIndex(FlashFirstFrame, FlashFrame));
    AppendKey(out, "flashd");
    // The durations are state here, not constants: UpdatePlayer counts them down in the chain
    // itself, so they are written on every line.
    AppendDurations(out, FlashFirstFrame);

    AppendKey(out, "ship");
    // Only the first element is traced; an empty list, as after the ship is destroyed, gives null
    // instead of an array.
    if (ObjectNode<GameObject>* node = ListFirst(Players)) {
        const GameObject& s = node->value;
        int64_t v[5] = {s.x, s.y, s.hitPoints, s.animCountdown, ObjectFrame(s)};
        AppendArray(out, v, 5);
    } else {
        out->append("null");
    }
    AppendKey(out, "enemies");
    AppendObjects(out, Enemies, EnemyEntry);
    AppendKey(out, "pshots");
    AppendObjects(out, PlayerShots, PlayerShotEntry);
    AppendKey(out, "eshots");
    AppendObjects(out, EnemyShots, EnemyShotEntry);
    AppendKey(out, "effects");
    AppendObjects(out, Effects, EffectEntry);

    AppendKey(out, "stars");
    out->push_back('"');
    // Frames stay within 0 to 2, so each star takes one digit and no separator is needed: frames
    // 0, 2, 1 give "021".
    for (ObjectNode<Star>* node = ListFirst(Stars); node; node = node->next)
        AppendNumber(out, node->value.frame);
    out->push_back('"');

    AppendKey(out, "joy");
    int64_t buttons = 0;
    // Packs the buttons into one number, button i as bit i: buttons 0 and 2 held give 1 + 4 = 5.
    for (int i = 0; i < 11; i++)
        if (InputState.JoyButtons[i])
            buttons |= int64_t(1) << i;
    int64_t joy[7] = {InputState.JoyX,    InputState.JoyY, InputState.JoyLeft, InputState.JoyRight, InputState.JoyUp,
                      InputState.JoyDown, buttons};
    AppendArray(out, joy, 7);

    // UpdateStars changes only a star's countdown and frame, so the positions need writing just
    // once.
    if (frame == 0) {
        AppendKey(out, "starpos");
        out->push_back('[');
        for (ObjectNode<Star>* node = ListFirst(Stars); node; node = node->next) {
            if (node != ListFirst(Stars))
                out->push_back(',');
            int64_t v[2] = {node->value.x, node->value.y};
            AppendArray(out, v, 2);
        }
        out->push_back(']');
        AppendKey(out, "protos");
        out->push_back('[');
        for (ObjectNode<GameObject>* node = ListFirst(Prototypes); node; node = node->next) {
            const GameObject& p = node->value;
            if (node != ListFirst(Prototypes))
                out->push_back(',');
            int64_t v[9] = {p.kind,     p.x,         p.y,         p.hitOffsetX, p.hitOffsetY,
                            p.hitWidth, p.hitHeight, p.hitPoints, p.damage};
            AppendArray(out, v, 9);
            // Reopens the array by turning its closing bracket into a comma, so that the durations
            // nest as a tenth element: [1,2] would become [1,2,[4,4]].
            out->back() = ',';
            AppendDurations(out, p.firstFrame);
            out->push_back(']');
        }
        out->push_back(']');
    }
    out->append("}\n");
}

bool WriteTraceLine(FILE* file, std::string* line, int32_t frame)
{
    // AppendTraceLine only appends, so without this the previous lines would be written again.
    line->clear();
    AppendTraceLine(line, frame);
    // A short count means failure. The stream may still buffer the data, so true does not prove
    // that it has reached the disk.
    return fwrite(line->data(), 1, line->size(), file) == line->size();
}
