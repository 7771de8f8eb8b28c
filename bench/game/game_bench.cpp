// Cost of one game frame at the busiest moments of a game and with the 120-pixel
// victory text on the screen, against the 10 ms frame budget. The headless clock
// advances 1 ms per read, so the frame's 10 ms wait costs nothing here, and the
// headless device shows nothing: the copy to the primary is in the figures, the
// present's conversion and window update are not (bench/present and
// bench/pacing measure those). The table holds medians over 5 repetitions.
//
// With the sound effects (kelmar --sound-effects) the same frames also start their sounds;
// the mixing itself runs on the audio thread (bench/sound measures it), and is not pulled here.
// The effects load from data/sounds when the benchmark runs beside it; else those rows are left out.
//
// Sheets come from data/ when the benchmark runs beside it; missing ones are replaced by
// synthetic sheets of the right size (an opaque ellipse per frame, color key around it),
// so that every object is really blitted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <cstdio>
#include <string>
#include <vector>

#include "app/shell.h"
#include "bench/support/bench_figures.h"
#include "bench/support/scripted_level.h"
#include "game/effects.h"
#include "game/frame.h"
#include "game/level.h"
#include "game/objects.h"
#include "game/player.h"
#include "game/random.h"
#include "game/world.h"
#include "gfx/display.h"
#include "gfx/draw.h"
#include "headless/headless.h"
#include "line_output.h"
#include "sound/sound.h"
#include "sound/sound_effects.h"
#include "state_trace.h"
#include "tests/support/test_window.h"

namespace {

const double FrameBudgetNs = 10e6;  // 10 ms

// Everything a frame reads and writes, so a frame can be replayed from the same state.
struct GameState {
    std::vector<Star> stars;
    std::vector<GameObject> players, enemies, playerShots, enemyShots, effects;
    uint32_t rand;
    int32_t tick, spawnCountdown, fireCooldown;
    AnimFrame* flashFrame;
    int32_t flashDurations[4];
};

template <typename T>
std::vector<T> Save(ObjectList<T>& list)
{
    std::vector<T> items;
    for (ObjectNode<T>* n = ListFirst(list); n; n = n->next)
        items.push_back(n->value);
    return items;
}

template <typename T>
void Load(ObjectList<T>& list, const std::vector<T>& items)
{
    ListClear(list);
    for (const T& item : items)
        ListAppend(list, item);
}

GameState SaveState()
{
    GameState s;
    s.stars = Save(Stars);
    s.players = Save(Players);
    s.enemies = Save(Enemies);
    s.playerShots = Save(PlayerShots);
    s.enemyShots = Save(EnemyShots);
    s.effects = Save(Effects);
    s.rand = RandState;
    s.tick = Tick;
    s.spawnCountdown = SpawnCountdown;
    s.fireCooldown = FireCooldown;
    s.flashFrame = FlashFrame;
    int i = 0;
    for (AnimFrame* f = FlashFirstFrame; f; f = f->next)
        s.flashDurations[i++] = f->duration;
    return s;
}

void LoadState(const GameState& s)
{
    Load(Stars, s.stars);
    Load(Players, s.players);
    Load(Enemies, s.enemies);
    Load(PlayerShots, s.playerShots);
    Load(EnemyShots, s.enemyShots);
    Load(Effects, s.effects);
    RandState = s.rand;
    Tick = s.tick;
    SpawnCountdown = s.spawnCountdown;
    FireCooldown = s.fireCooldown;
    FlashFrame = s.flashFrame;
    int i = 0;
    for (AnimFrame* f = FlashFirstFrame; f; f = f->next)
        f->duration = s.flashDurations[i++];
}

int32_t Workload()
{
    return ListCount(Enemies) + ListCount(PlayerShots) + ListCount(EnemyShots) + ListCount(Effects);
}

// A sheet of `frames` cells of width x height, each an opaque ellipse on the color key.
IDirectDrawSurface7* SyntheticSheet(int32_t frames, int32_t width, int32_t height, uint32_t pixel)
{
    IDirectDrawSurface7* surface = CreateOffscreenSurface(frames * width, height);
    if (!surface)
        return nullptr;
    ApplyColorKey(surface);
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!LockSurface(surface, &pixels, &pitch))
        return surface;
    for (int32_t y = 0; y < height; y++) {
        uint16_t* row = (uint16_t*)(pixels + y * pitch);
        for (int32_t x = 0; x < frames * width; x++) {
            double dx = ((x % width) + 0.5) / width - 0.5;
            double dy = (y + 0.5) / height - 0.5;
            row[x] = (uint16_t)(dx * dx + dy * dy < 0.25 ? pixel : ColorKey);
        }
    }
    UnlockSurface(surface);
    return surface;
}

void FillMissingSheets()
{
    // Frame counts and sizes of each kind's chain; the flash sheet holds two 128 x 100 cells.
    for (ObjectNode<GameObject>* n = ListFirst(Prototypes); n; n = n->next) {
        const GameObject& p = n->value;
        int32_t frames = 0;
        for (AnimFrame* f = p.firstFrame; f; f = f->next)
            frames++;
        if (!Sprites[p.kind])
            Sprites[p.kind] = SyntheticSheet(frames, p.firstFrame->width, p.firstFrame->height,
                                             RgbToPixel(60 + 12 * p.kind, 200 - 10 * p.kind, 90));
    }
    if (!Sprites[MuzzleFlash])
        Sprites[MuzzleFlash] = SyntheticSheet(2, 128, 100, RgbToPixel(255, 200, 80));
    if (!StarSurface)
        StarSurface = SyntheticSheet(3, 16, 16, RgbToPixel(220, 220, 255));
}

bool Ready = false;
bool SoundsReady = false;  // the effects are loaded
GameState EmptyField;      // right after setup: stars and the ship only
GameState ReplayBusiest;   // the frame of a scripted game with the most objects
GameState ReplayBoss;      // its busiest frame with the boss on screen
GameState ReplaySounds;    // its frame that starts the most sounds (with --sound-effects)
int32_t ReplaySoundCount = 0;
GameState Constructed;  // every enemy and the boss at once, ten bursts, shots of both sides
GameState Victory;      // the level won: the ship alone under the victory text

int32_t CountEffects(int32_t kind, bool aliveOnly)
{
    int32_t n = 0;
    for (ObjectNode<GameObject>* e = ListFirst(Effects); e; e = e->next)
        n += e->value.kind == kind && (!aliveOnly || e->value.hitPoints > 0);
    return n;
}

// Holds Ctrl and sweeps the ship left and right; the ship is kept alive so the boss comes.
void PlayScriptedGame()
{
    int32_t busiest = -1;
    int32_t busiestWithBoss = -1;
    while (Tick < ScriptedLevelEnd) {
        ScriptedLevelFrame();
        bool bossOnScreen = false;
        for (ObjectNode<GameObject>* n = ListFirst(Enemies); n; n = n->next)
            bossOnScreen |= n->value.kind == Boss && n->value.y > -190;
        int32_t load = Workload();
        if (load > busiest) {
            busiest = load;
            ReplayBusiest = SaveState();
        }
        if (bossOnScreen && load > busiestWithBoss) {
            busiestWithBoss = load;
            ReplayBoss = SaveState();
        }
        // The sounds this frame starts: a shot leaving, enemies firing, sparks, explosions.
        GameState before = SaveState();
        int32_t sounds = FireCooldown < 0 && !ListEmpty(Players);
        for (ObjectNode<GameObject>* n = ListFirst(Enemies); n; n = n->next)
            sounds += n->value.fireCountdown < 0;
        int32_t small = CountEffects(SmallExplosion, true), large = CountEffects(LargeExplosion, true);
        GameFrame();
        int32_t bursts = (CountEffects(LargeExplosion, false) - large) / 15;
        sounds += bursts + CountEffects(SmallExplosion, false) - small - 15 * bursts;
        if (sounds > ReplaySoundCount) {
            ReplaySoundCount = sounds;
            ReplaySounds = before;
        }
    }
    HeadlessReleaseKeys();
    if (busiestWithBoss < 0)
        ReplayBoss = ReplayBusiest;
}

void BuildConstructed()
{
    LoadState(EmptyField);
    RandState = 12345;
    const int32_t kinds[] = {Enemy1, Enemy2, Enemy3, Enemy4};
    for (int32_t i = 0; i < 39; i++) {
        GameObject e = SpawnFromPrototype(kinds[i / 10 % 4]);
        e.x = RandRange(0, 974);
        e.y = RandRange(0, 450);
        e.targetX = RandRange(0, 974);
        e.targetY = RandRange(0, 500);
        e.fireCountdown = RandRange(10, 50);
        ListAppend(Enemies, e);
    }
    GameObject boss = SpawnFromPrototype(Boss);
    boss.x = 400;
    boss.y = 150;
    boss.targetX = 600;
    boss.targetY = 300;
    boss.fireCountdown = 20;
    ListAppend(Enemies, boss);
    for (int32_t i = 0; i < 10; i++)
        SpawnExplosion(RandRange(0, 900), RandRange(0, 600), 48, 48);
    for (int32_t i = 0; i < 20; i++) {
        GameObject s = SpawnFromPrototype(ShotA + i % 3);
        s.x = RandRange(0, 1000);
        s.y = RandRange(0, 700);
        ListAppend(PlayerShots, s);
        GameObject q = SpawnFromPrototype(EnemyShot);
        q.x = RandRange(0, 1000);
        q.y = RandRange(0, 700);
        q.damage = 0;
        ListAppend(EnemyShots, q);
    }
    Constructed = SaveState();
}

void Prepare()
{
    if (Ready)
        return;
    Ready = true;
    MainWindow = CreateTestWindow(DefWindowProcA, "gamebench");
    ScreenWidth = 1024;
    ScreenHeight = 768;
    ScreenBpp = 16;
    if (!InitDirectDraw(MainWindow, 16)) {
        fprintf(stderr, "no headless display\n");
        exit(1);
    }
    Active = 1;
    // Missing sounds would end the program through FatalError: loaded only when all are there.
    bool sounds = InitDirectSound(MainWindow);
    for (const char* name : {"shot-a", "shot-b", "shot-c", "enemy-shot", "hit", "ship-hit", "explosion", "boss-arrival",
                             "boss-explosion", "victory", "defeat"})
        sounds = sounds && access((std::string("data/sounds/") + name + ".wav").c_str(), R_OK) == 0;
    SoundsReady = sounds && LoadSoundEffects();
    SoundEffectsLoaded = 0;  // on only in the rows with sounds; they never change the game
    GameSetup();
    FillMissingSheets();
    EmptyField = SaveState();
    PlayScriptedGame();
    BuildConstructed();
    // Past the level's end with no enemy left, the frame draws the victory text.
    LoadState(EmptyField);
    Tick = 6500;
    Victory = SaveState();
}

void RunFrames(benchmark::State& state, const GameState& start, bool sounds = false)
{
    if (sounds && !SoundsReady) {
        state.SkipWithError("no data/sounds here");
        return;
    }
    SoundEffectsLoaded = sounds ? 1 : 0;
    for (auto _ : state) {
        LoadState(start);
        auto t0 = std::chrono::steady_clock::now();
        GameFrame();
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    SoundEffectsLoaded = 0;
    LoadState(start);
    state.counters["objects"] = Workload();
    state.counters["tick"] = start.tick;
}

// The same frame with its line of the live trace (kelmar --trace) written as the game writes it:
// made, then handed to the system at once, into a file of a folder of its own.
void RunFramesWithLiveTrace(benchmark::State& state, const GameState& start)
{
    char folder[] = "/tmp/kelmar-game-bench-XXXXXX";
    std::string error;
    LineOutput trace;
    if (!mkdtemp(folder) || !OpenLineOutput(&trace, std::string(folder) + "/trace.jsonl", true, &error)) {
        state.SkipWithError("cannot make the trace file");
        return;
    }
    std::string line;
    int32_t frame = 0;
    for (auto _ : state) {
        LoadState(start);
        auto t0 = std::chrono::steady_clock::now();
        GameFrame();
        line.clear();
        AppendTraceLine(&line, ++frame);
        bool written = WriteLines(&trace, line.data(), line.size(), &error);
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        // A long run would fill the disk: the file starts again now and then, outside the time.
        if (!written || trace.Whole > (64 << 20)) {
            CloseLineOutput(&trace, &error);
            OpenLineOutput(&trace, std::string(folder) + "/trace.jsonl", true, &error);
        }
    }
    state.counters["bytes"] = (double)line.size();
    CloseLineOutput(&trace, &error);
    unlink((std::string(folder) + "/trace.jsonl").c_str());
    rmdir(folder);
    LoadState(start);
}

struct Case {
    const char* Name;
    const char* What;
    const GameState* Start;
};
const Case Cases[] = {
    {"EmptyField", "empty field (stars and ship)", &EmptyField},
    {"ReplayBusiest", "busiest frame of a replayed game", &ReplayBusiest},
    {"ReplayBossOnScreen", "busiest replayed frame, boss on screen", &ReplayBoss},
    {"ReplayMostSounds", "replayed frame starting the most sounds", &ReplaySounds},
    {"AllEnemiesTenBursts", "all 40 enemies, 10 bursts, 40 shots", &Constructed},
    {"VictoryText", "the victory text (120 pixels) over the ship", &Victory},
};

}  // namespace

int main(int argc, char** argv)
{
    for (const Case& c : Cases)
        benchmark::RegisterBenchmark(c.Name,
                                     [&c](benchmark::State& state) {
                                         Prepare();
                                         RunFrames(state, *c.Start);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ReplayBusiestLiveTrace",
                                 [](benchmark::State& state) {
                                     Prepare();
                                     RunFramesWithLiveTrace(state, ReplayBusiest);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    for (const Case* c : {&Cases[1], &Cases[3]})
        benchmark::RegisterBenchmark((std::string(c->Name) + "WithSounds").c_str(),
                                     [c](benchmark::State& state) {
                                         Prepare();
                                         RunFrames(state, *c->Start, true);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    MedianReporter figures;
    if (!RunBenchmarks(argc, argv, RepeatedFlags, figures))
        return 1;
    PrintFigureHeader("Game frame against the 10 ms frame budget, present measured apart (lower is cheaper)");
    for (const Case& c : Cases) {
        double ns = figures.Get(c.Name, "real_time_ns");
        char what[128];
        snprintf(what, sizeof what, "game frame: %s (Tick %.0f, %.0f objects)", c.What, figures.Get(c.Name, "tick"),
                 figures.Get(c.Name, "objects"));
        PrintFigure(what, ns, TimeText(ns), FrameBudgetNs, "frame budget 10 ms", AtMost, 0.05);
    }
    double empty = figures.Get("EmptyField", "real_time_ns");
    PrintFigure("game frame: victory text over the empty field", figures.Get("VictoryText", "real_time_ns"),
                TimeText(figures.Get("VictoryText", "real_time_ns")), empty, "empty field " + TimeText(empty));
    double busiest = figures.Get("ReplayBusiest", "real_time_ns");
    double traced = figures.Get("ReplayBusiestLiveTrace", "real_time_ns");
    char what[128];
    snprintf(what, sizeof what, "game frame with its live trace line (%.0f bytes) written at once: busiest frame",
             figures.Get("ReplayBusiestLiveTrace", "bytes"));
    PrintFigure(what, traced, TimeText(traced), FrameBudgetNs, "frame budget 10 ms", AtMost, 0.05);
    PrintFigure("game frame: live trace line on the busiest frame", traced, TimeText(traced), busiest,
                "without the trace " + TimeText(busiest));
    for (const Case* c : {&Cases[1], &Cases[3]}) {
        double without = figures.Get(c->Name, "real_time_ns");
        double with = figures.Get(std::string(c->Name) + "WithSounds", "real_time_ns");
        snprintf(what, sizeof what, "game frame with --sound-effects: %s", c->What);
        if (c == &Cases[3])
            snprintf(what + strlen(what), sizeof what - strlen(what), " (%d sounds started)", ReplaySoundCount);
        PrintFigure(what, with, TimeText(with), without, "without " + TimeText(without), AtMost, 1.05);
    }
    printf("%d goal(s) missed\n", FiguresMissed);
    return 0;
}
