// Replays through kelmar-replay, with the trace checked against the game's
// rules from outside: steering and its limits, the weapons and the flash,
// hits and explosions, the lost ship, the joystick.
#include "replay_fixture.h"
#include "replay_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// What the ship acts on in one frame (keys of that frame or joystick flags of the frame before).
struct Held {
    bool Left, Right, Up, Down, A, B, C;
};

// A script as the sets of tokens held from given frames on.
struct ScriptLine {
    int Frame;
    std::string Tokens;
};

std::string ScriptText(const std::vector<ScriptLine>& lines)
{
    std::string text;
    for (const ScriptLine& line : lines)
        text += std::to_string(line.Frame) + " " + line.Tokens + "\n";
    return text;
}

// The tokens of the script line in effect at the frame.
std::set<std::string> TokensAt(const std::vector<ScriptLine>& lines, int frame)
{
    std::set<std::string> tokens;
    for (const ScriptLine& line : lines)
        if (line.Frame <= frame) {
            tokens.clear();
            size_t start = 0;
            while (start < line.Tokens.size()) {
                size_t end = line.Tokens.find(' ', start);
                if (end == std::string::npos)
                    end = line.Tokens.size();
                if (end > start)
                    tokens.insert(line.Tokens.substr(start, end - start));
                start = end + 1;
            }
        }
    return tokens;
}

Held KeysHeld(const std::set<std::string>& t)
{
    return {t.count("LEFT") > 0, t.count("RIGHT") > 0, t.count("UP") > 0,   t.count("DOWN") > 0,
            t.count("CTRL") > 0, t.count("SHIFT") > 0, t.count("SPACE") > 0};
}

int64_t Clamp(int64_t v, int64_t low, int64_t high)
{
    return v < low ? low : v > high ? high : v;
}

class ReplayRulesTest : public ReplayFolderTest {
protected:
    void SetUp() override { Folder = MakeReplayFolder(WithData); }

    // Runs the script for the frames and reads the trace; false (with a failure) when that fails.
    bool Replay(const std::vector<ScriptLine>& script, int frames, std::vector<TraceFrame>* trace,
                std::vector<std::string> extra = {})
    {
        WriteTextFile(Path("script.txt"), ScriptText(script));
        std::vector<std::string> args = {"--frames", std::to_string(frames), "--input", "script.txt",
                                         "--trace",  "trace.jsonl"};
        args.insert(args.end(), extra.begin(), extra.end());
        ReplayRun run = RunReplay(Folder, args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        std::string error;
        bool ok = ReadTrace(Path("trace.jsonl"), trace, &error);
        EXPECT_TRUE(ok) << error;
        if (ok) {
            EXPECT_EQ(trace->size(), (size_t)frames + 1);
        }
        return run.Status == 0 && ok && trace->size() == (size_t)frames + 1;
    }

    bool WithData = true;
};

// The shot that each weapon fires and where it leaves relative to the ship.
const int64_t ShotKind[3] = {9, 10, 11};
const int64_t ShotOffset[3] = {82, 75, 70};

// Checks the ship frame by frame against the steering, clamp, animation, fire and flash
// rules, with held[k] what the ship acts on in frame k. Valid while no enemy can be hit.
void CheckShip(const std::vector<TraceFrame>& t, const std::vector<Held>& held)
{
    const std::vector<int64_t>& durations = t[0].ChainDurations[0];
    ASSERT_EQ(durations.size(), 3u);
    std::vector<int64_t> flashd = t[0].Flashd;
    ASSERT_EQ(flashd.size(), 4u);
    int64_t flash = t[0].Flash, cool = t[0].Cool;
    for (size_t k = 1; k < t.size(); k++) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const TraceFrame& before = t[k - 1];
        const TraceFrame& now = t[k];
        ASSERT_TRUE(before.HasShip && now.HasShip);
        const Held& h = held[k];
        int64_t x0 = before.Ship[0], y0 = before.Ship[1];
        int64_t x = Clamp(x0 + (h.Right ? 5 : 0) - (h.Left ? 5 : 0), -70, 1024 + 70 - 200);
        int64_t y = Clamp(y0 + (h.Down ? 5 : 0) - (h.Up ? 5 : 0), 0, 768 - 70);
        EXPECT_EQ(now.Ship[0], x);
        EXPECT_EQ(now.Ship[1], y);

        int64_t countdown = before.Ship[3], frame = before.Ship[4];
        if (countdown <= 0) {
            countdown = durations[frame];
            frame = (frame + 1) % 3;
        } else {
            countdown--;
        }
        EXPECT_EQ(now.Ship[3], countdown);
        EXPECT_EQ(now.Ship[4], frame);

        // Player shots fly 10 up and leave below -20; a new one joins at the back.
        std::vector<std::vector<int64_t>> shots;
        for (std::vector<int64_t> s : before.PShots) {
            s[2] -= 10;
            if (s[2] >= -20)
                shots.push_back(s);
        }
        if (h.A || h.B || h.C) {
            int weapon = h.C ? 2 : h.B ? 1 : 0;
            int64_t c = cool;
            cool = c - 1;
            if (c < 0) {
                cool = 4;
                shots.push_back({ShotKind[weapon], x0 + ShotOffset[weapon], y0, 10});
            }
            int64_t d = flashd[flash];
            flashd[flash] = d - 1;
            if (d <= 0) {
                flashd[flash] = 4;
                flash = (flash + 1) % 4;
            }
        }
        EXPECT_EQ(now.Cool, cool);
        EXPECT_EQ(now.PShots, shots);
        EXPECT_EQ(now.Flash, flash);
        EXPECT_EQ(now.Flashd, flashd);
    }
}

// Each effect loses one frame of life per frame, steps its animation and is removed once
// its life is used up; whatever follows the survivors is new.
void CheckEffectsLiveOut(const std::vector<TraceFrame>& t, size_t from, size_t to,
                         std::vector<std::vector<std::vector<int64_t>>>* added)
{
    added->assign(t.size(), {});
    for (size_t k = from; k <= to && k < t.size(); k++) {
        SCOPED_TRACE("frame " + std::to_string(k));
        std::vector<std::vector<int64_t>> survivors;
        for (std::vector<int64_t> e : t[k - 1].Effects) {
            if (e[3] <= 0)
                continue;
            e[3]--;
            const std::vector<int64_t>& durations = t[0].ChainDurations[e[0]];
            if (e[4] <= 0) {
                e[4] = durations[e[5]];
                e[5] = (e[5] + 1) % (int64_t)durations.size();
            } else {
                e[4]--;
            }
            survivors.push_back(e);
        }
        const auto& now = t[k].Effects;
        ASSERT_GE(now.size(), survivors.size());
        EXPECT_TRUE(std::equal(survivors.begin(), survivors.end(), now.begin()));
        for (size_t i = survivors.size(); i < now.size(); i++) {
            const std::vector<int64_t>& e = now[i];
            // A new piece has had its first update: life - 1, the chain's second frame.
            EXPECT_TRUE(e[0] == 12 || e[0] == 13) << "kind " << e[0];
            EXPECT_EQ(e[4], t[0].ChainDurations[e[0]][0]);
            EXPECT_EQ(e[5], 1);
            (*added)[k].push_back(e);
        }
    }
}

// The 30 pieces of a burst at the hitbox (L, T, W, H): 15 large, then 15 small.
void CheckExplosion(const std::vector<std::vector<int64_t>>& pieces, int64_t L, int64_t T, int64_t W, int64_t H,
                    int64_t slack)
{
    ASSERT_EQ(pieces.size(), 30u);
    for (size_t i = 0; i < 30; i++) {
        SCOPED_TRACE("piece " + std::to_string(i));
        const std::vector<int64_t>& e = pieces[i];
        bool large = i < 15;
        EXPECT_EQ(e[0], large ? 13 : 12);
        int64_t spread = large ? 48 : 0;
        EXPECT_GE(e[1], L - spread - slack);
        EXPECT_LE(e[1], L + W - 1 + slack);
        EXPECT_GE(e[2], T - spread - slack);
        EXPECT_LE(e[2], T + H - 1 + slack);
        EXPECT_GE(e[3], large ? 39 : 59);
        EXPECT_LE(e[3], large ? 78 : 118);
    }
}

std::vector<Held> KeysFromScript(const std::vector<ScriptLine>& script, int frames)
{
    std::vector<Held> held(frames + 1);
    for (int k = 1; k <= frames; k++)
        held[k] = KeysHeld(TokensAt(script, k));
    return held;
}

TEST_F(ReplayRulesTest, SteeringStopsAtEveryLimit)
{
    const std::vector<ScriptLine> script = {
        {1, "LEFT"},         {110, "RIGHT"},   {320, "UP"}, {460, "DOWN"}, {620, "LEFT RIGHT UP"},
        {630, "DOWN RIGHT"}, {640, "UP LEFT"}, {650, ""},
    };
    const int frames = 660;
    std::vector<TraceFrame> t;
    ASSERT_TRUE(Replay(script, frames, &t));
    // Enemy shots only take hit points; nothing here fires, so no shot can hit an enemy.
    CheckShip(t, KeysFromScript(script, frames));

    EXPECT_EQ(t[96].Ship[0], 412 - 96 * 5);
    EXPECT_EQ(t[97].Ship[0], -70);
    EXPECT_EQ(t[109].Ship[0], -70);
    EXPECT_EQ(t[303].Ship[0], 894);
    EXPECT_EQ(t[319].Ship[0], 894);
    EXPECT_EQ(t[447].Ship[1], 0);
    EXPECT_EQ(t[459].Ship[1], 0);
    EXPECT_EQ(t[599].Ship[1], 698);
    EXPECT_EQ(t[619].Ship[1], 698);
    // Left and right together cancel; up still moves.
    EXPECT_EQ(t[629].Ship[0], 894);
    EXPECT_EQ(t[629].Ship[1], 698 - 50);
}

TEST_F(ReplayRulesTest, WeaponsFireAtTheirRateFromThePositionBeforeTheMove)
{
    // Before the first enemy comes (frame 102) no shot can hit anything.
    const std::vector<ScriptLine> script = {
        {1, "CTRL RIGHT"},
        {25, "CTRL SHIFT UP"},
        {40, "CTRL SHIFT SPACE LEFT"},
        {55, "SPACE DOWN"},
        {62, ""},
        {70, "SHIFT"},
        {85, "CTRL SPACE"},
        {99, "F12"},
    };
    const int frames = 100;
    std::vector<TraceFrame> t;
    ASSERT_TRUE(Replay(script, frames, &t));
    CheckShip(t, KeysFromScript(script, frames));

    // Held from the start: 10 down to -1, the first shot in the 12th frame, then one every 6th.
    const int64_t cool[19] = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, 4, 3, 2, 1, 0, -1, 4};
    for (int k = 0; k <= 18; k++)
        EXPECT_EQ(t[k].Cool, cool[k]) << "frame " << k;
    EXPECT_TRUE(t[11].PShots.empty());
    ASSERT_EQ(t[12].PShots.size(), 1u);
    EXPECT_EQ(t[12].PShots[0], (std::vector<int64_t>{9, t[11].Ship[0] + 82, t[11].Ship[1], 10}));
    EXPECT_EQ(t[12].Ship[0], t[11].Ship[0] + 5);
    // Released fire keeps the cooldown where it stood.
    EXPECT_EQ(t[69].Cool, t[61].Cool);
    std::set<int64_t> kinds;
    for (const TraceFrame& f : t)
        for (const auto& s : f.PShots)
            kinds.insert(s[0]);
    EXPECT_EQ(kinds, (std::set<int64_t>{9, 10, 11}));
    // The flash: nothing for 10 frames, then chain frames 1, 2, 3 for one frame each.
    for (int k = 1; k <= 10; k++)
        EXPECT_EQ(t[k].Flash, 0) << "frame " << k;
    EXPECT_EQ(t[11].Flash, 1);
    EXPECT_EQ(t[12].Flash, 2);
    EXPECT_EQ(t[13].Flash, 3);
    EXPECT_EQ(t[14].Flash, 0);
    EXPECT_EQ(t[18].Flash, 0);
    EXPECT_EQ(t[19].Flash, 1);
}

TEST_F(ReplayRulesTest, TwoShotAHitsDestroyAnEnemy1)
{
    // Until a hit raises a spark, steering and firing draw no random value, so the first
    // enemy comes where it comes in a run without input.
    std::vector<TraceFrame> t;
    ASSERT_TRUE(Replay({}, 102, &t));
    ASSERT_EQ(t[101].Enemies.size(), 0u);
    ASSERT_EQ(t[102].Enemies.size(), 1u);
    const std::vector<int64_t> first = t[102].Enemies[0];
    EXPECT_EQ(first[0], 1);
    EXPECT_GE(first[1], 0);
    EXPECT_LE(first[1], 1024 - 51);
    EXPECT_EQ(first[2], 0);
    EXPECT_EQ(first[3], 100);
    EXPECT_GE(first[5], 10);
    EXPECT_LE(first[5], 49);
    EXPECT_EQ(first[6], first[1]);
    EXPECT_GE(first[7], 0);
    EXPECT_LE(first[7], 499);
    EXPECT_EQ(t[102].Spawn, 100);

    // Put the ShotA column on the enemy's centre line, close below it, and keep firing.
    int64_t aimX = Clamp(first[1] - 59, -70, 894);
    int64_t across = (aimX - 412) / 5;
    const int up = 98;  // 638 - 98 * 5 = 148
    std::vector<ScriptLine> script;
    int steps = (int)(across < 0 ? -across : across);
    std::string side = across < 0 ? "LEFT" : "RIGHT";
    for (int k = 1; k <= 200; k++) {
        std::string tokens = "CTRL";
        if (k <= steps)
            tokens += " " + side;
        if (k <= up)
            tokens += " UP";
        if (script.empty() || script.back().Tokens != tokens)
            script.push_back({k, tokens});
    }
    const int frames = 200;
    ASSERT_TRUE(Replay(script, frames, &t));
    ASSERT_EQ(t[102].Enemies.size(), 1u);
    ASSERT_EQ(t[102].Enemies[0], first);

    // Follow the enemy: it is the front of the list until it is removed.
    int died = 0;
    std::vector<int> hitFrames;
    int hits = 0;
    for (int k = 103; k <= frames && !died; k++) {
        const auto& e = t[k].Enemies;
        ASSERT_FALSE(e.empty()) << "frame " << k;
        int64_t before = t[k - 1].Enemies[0][3], now = e[0][3];
        if (now != before) {
            EXPECT_EQ((before - now) % 50, 0) << "a ShotA takes 50, frame " << k;
            hits += (int)((before - now) / 50);
            hitFrames.push_back(k);
        }
        if (now <= 0)
            died = k;
    }
    ASSERT_NE(died, 0) << "the ShotA column missed the enemy";
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(t[died].Enemies[0][3], 0);

    std::vector<std::vector<std::vector<int64_t>>> added;
    CheckEffectsLiveOut(t, 1, std::min(frames, died + 1), &added);
    for (int k : hitFrames) {
        SCOPED_TRACE("hit in frame " + std::to_string(k));
        const std::vector<int64_t>& e = t[k].Enemies[0];
        int64_t inFrame = (t[k - 1].Enemies[0][3] - e[3]) / 50;
        int64_t L = e[1] + 28, T = e[2] + 15, W = 24, H = 40;
        // Each shot that hits is used up: fewer are left than the flight alone would leave.
        size_t flying = 0;
        for (const auto& s : t[k - 1].PShots)
            flying += s[2] - 10 >= -20;
        bool fired = t[k].Cool == 4 && t[k - 1].Cool < 0;
        EXPECT_EQ(t[k].PShots.size() + inFrame, flying + (fired ? 1 : 0));
        // One spark per hit, with the SmallExplosion's life of 10, drawn once already, on the enemy.
        int64_t sparks = 0;
        for (const auto& a : added[k])
            if (a[0] == 12 && a[3] == 9 && a[1] >= L - 15 && a[1] <= L + W - 16 && a[2] >= T - 15 && a[2] <= T + H - 16)
                sparks++;
        EXPECT_EQ(sparks, inFrame);
    }

    // The next frame removes it in a burst of 30 at its hitbox, after that frame's move.
    ASSERT_LT(died, frames);
    const std::vector<int64_t>& last = t[died].Enemies[0];
    bool stillInList =
        !t[died + 1].Enemies.empty() && t[died + 1].Enemies[0][1] == last[1] && t[died + 1].Enemies[0][3] == last[3];
    EXPECT_FALSE(stillInList);
    int64_t L = last[1] + 28, T = last[2] + 15;
    // It may move one step (15 pixels) in the frame it is removed.
    CheckExplosion(added[died + 1], L, T, 24, 40, last[4] <= 0 ? 16 : 0);
}

TEST_F(ReplayRulesTest, JoystickActsOneFrameAfterItsPoll)
{
    const std::vector<ScriptLine> script = {
        {1, "JX=-257"},     {5, "JX=-256"},
        {10, "JX=257"},     {15, "JY=-257"},
        {20, "JY=-256"},    {25, "JY=200"},
        {30, "JY=257"},     {35, "JX=1500 JY=-2000"},
        {40, "JB=0"},       {60, "JB=1,11 JB=31"},
        {70, "JB=0 SPACE"}, {80, "LEFT JX=300"},
        {90, "JB=2"},       {95, ""},
    };
    const int frames = 100;
    std::vector<TraceFrame> t;
    ASSERT_TRUE(Replay(script, frames, &t, {"--joystick"}));

    std::vector<Held> held(frames + 1);
    for (int k = 1; k <= frames; k++) {
        SCOPED_TRACE("frame " + std::to_string(k));
        std::set<std::string> tokens = TokensAt(script, k);
        int64_t lx = 0, ly = 0, mask = 0;
        for (const std::string& token : tokens) {
            if (token.rfind("JX=", 0) == 0)
                lx = std::stoll(token.substr(3));
            if (token.rfind("JY=", 0) == 0)
                ly = std::stoll(token.substr(3));
            if (token.rfind("JB=", 0) == 0) {
                std::string list = token.substr(3);
                size_t start = 0;
                while (start <= list.size()) {
                    size_t comma = list.find(',', start);
                    int index = std::stoi(list.substr(start, comma - start));
                    if (index <= 10)
                        mask |= int64_t(1) << index;
                    if (comma == std::string::npos)
                        break;
                    start = comma + 1;
                }
            }
        }
        // The poll: centre plus the axis; every threshold lies a quarter of the width from the centre.
        int64_t jx = 512 + lx, jy = 384 + ly;
        std::vector<int64_t> joy = {jx, jy, jx<256, jx> 768, jy<128, jy> 640, mask};
        EXPECT_EQ(t[k].Joy, joy);
        // The ship reads the flags of the previous frame's poll, beside this frame's keys.
        const std::vector<int64_t>& p = t[k - 1].Joy;
        Held keys = KeysHeld(tokens);
        held[k] = {keys.Left || p[2],    keys.Right || p[3],   keys.Up || p[4],     keys.Down || p[5],
                   keys.A || (p[6] & 1), keys.B || (p[6] & 2), keys.C || (p[6] & 4)};
    }
    CheckShip(t, held);
    EXPECT_EQ(t[1].Ship[0], 412);
    EXPECT_EQ(t[2].Ship[0], 407);
    // Button 0 polled in frame 40 is first acted on in frame 41.
    EXPECT_EQ(t[40].Cool, 10);
    EXPECT_EQ(t[41].Cool, 9);
    // Stick limits are not clipped: 1500 and -2000 come through as they are.
    EXPECT_EQ(t[35].Joy[0], 2012);
    EXPECT_EQ(t[35].Joy[1], -1616);

    // Without --joystick the stick and buttons do nothing; the keys still act.
    ASSERT_TRUE(Replay(script, frames, &t));
    std::vector<Held> keysOnly = KeysFromScript(script, frames);
    CheckShip(t, keysOnly);
    for (int k = 0; k <= frames; k++)
        EXPECT_EQ(t[k].Joy, std::vector<int64_t>(7, 0)) << "frame " << k;
}

class LostShipTest : public ReplayRulesTest {
protected:
    void SetUp() override
    {
        // Without sprite sheets, only the texts and the health bar draw anything white.
        WithData = false;
        ReplayRulesTest::SetUp();
    }
    // Share of white pixels where the outcome texts are drawn, in the picture.
    double WhiteShare(const std::string& picture)
    {
        int status = 0;
        std::string out = CommandOutput("convert '" + picture
                                            + "' -crop 874x160+150+300 +repage -colorspace Gray -threshold 90% "
                                              "-format '%[fx:mean]' info: 2>&1",
                                        &status);
        EXPECT_EQ(status, 0) << out;
        return status == 0 ? std::stod(out) : -1;
    }
};

TEST_F(LostShipTest, LosingTheShipStopsTheWavesAndShowsTheDefeat)
{
    // The ship stands still and never fires: the enemies pile up and shoot it down.
    // Past Tick 5000, where the boss would have come.
    const int frames = 5010;
    std::vector<TraceFrame> t;
    ASSERT_TRUE(Replay({}, frames, &t));
    int lost = 0;
    for (int k = 1; k <= frames && !lost; k++)
        if (!t[k].HasShip)
            lost = k;
    ASSERT_NE(lost, 0) << "the ship outlived " << frames << " frames";
    EXPECT_LT(lost, 4000) << "the ship should fall during the waves";
    EXPECT_LE(t[lost - 1].Ship[2], 0);
    for (int k = 1; k < lost - 1; k++)
        ASSERT_GT(t[k].Ship[2], 0) << "frame " << k;

    // While the ship lived, an enemy came at every Tick that is a multiple of 102.
    for (int k = 1; k < lost; k++) {
        bool due = k % 102 == 0 && k < 4000;
        EXPECT_EQ(t[k].Enemies.size(), t[k - 1].Enemies.size() + (due ? 1 : 0)) << "frame " << k;
    }
    // From the frame the ship is removed, nothing more comes and the countdown rests.
    for (int k = lost; k <= frames; k++) {
        EXPECT_EQ(t[k].Enemies.size(), t[lost - 1].Enemies.size()) << "frame " << k;
        EXPECT_EQ(t[k].Spawn, t[lost - 1].Spawn) << "frame " << k;
        EXPECT_FALSE(t[k].HasShip);
        for (const auto& e : t[k].Enemies)
            EXPECT_NE(e[0], 5) << "no boss without a ship, frame " << k;
    }

    // The burst lies on the hitbox of a ship that never moved: (412 + 70, 638 + 20, 60, 40).
    std::vector<std::vector<std::vector<int64_t>>> added;
    CheckEffectsLiveOut(t, 1, frames, &added);
    CheckExplosion(added[lost], 482, 658, 60, 40, 0);
    // No ship, no hits: enemy shots fly on and raise no sparks.
    size_t shotsLater = 0;
    for (int k = lost + 1; k <= frames; k++) {
        EXPECT_TRUE(added[k].empty()) << "frame " << k;
        shotsLater += t[k].EShots.size();
    }
    EXPECT_GT(shotsLater, 0u) << "the enemies left go on firing";

    // The defeat text appears in the frame the ship is removed, not before.
    ReplayRun run =
        RunReplay(Folder, {"--frames", std::to_string(lost), "--shots", "lost", "--every", std::to_string(lost)});
    ASSERT_EQ(run.Status, 0) << run.Err;
    run =
        RunReplay(Folder, {"--frames", std::to_string(lost), "--shots", "before", "--every", std::to_string(lost - 1)});
    ASSERT_EQ(run.Status, 0) << run.Err;
    char name[32];
    snprintf(name, sizeof name, "/frame-%06d.bmp", lost);
    double withText = WhiteShare(Path("lost") + name);
    snprintf(name, sizeof name, "/frame-%06d.bmp", lost - 1);
    double withoutText = WhiteShare(Path("before") + name);
    EXPECT_GT(withText, 0.01);
    EXPECT_EQ(withoutText, 0.0);
}

}  // namespace
