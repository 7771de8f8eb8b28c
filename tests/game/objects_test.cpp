// The random source, the object lists, the animation step, spawning and the chain builder.
#include "game_test_support.h"

#include <set>

#include "game/objects.h"
#include "game/random.h"

TEST(Random, FirstValuesFromProgramStart)
{
    // The sequence depends on RandState alone. These are the values Microsoft's C runtime rand()
    // gives from seed 1.
    RandState = 1;
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int32_t value : expected)
        EXPECT_EQ(Rand(), value);
}

TEST(Random, RangesExcludeTheUpperBound)
{
    struct Case {
        int32_t a, b;
    };
    // The widths are 4, 3 and 72, the last range crossing zero. The size of the set proves that
    // every value of a range turned up, not merely that none fell outside.
    for (Case c : {Case{2, 6}, Case{1, 4}, Case{-48, 24}}) {
        std::set<int32_t> seen;
        for (int i = 0; i < 2000; i++) {
            int32_t v = RandRange(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            seen.insert(v);
        }
        EXPECT_EQ((int32_t)seen.size(), c.b - c.a) << c.a << ".." << c.b;
    }
    for (int i = 0; i < 2000; i++) {
        double v = RandFloat(-1.0, 3.0);
        ASSERT_GE(v, -1.0);
        // Unlike RandRange, the upper bound can be reached here: a draw of 32767 gives -1 + 32767
        // * 4 / 32767 = 3.
        ASSERT_LE(v, 3.0);
    }
    // RandFloat is a + Rand() * (b - a) / 32767: the first draw from a fresh state is 41.
    RandState = 1;
    // With this range the factor and the divisor cancel, so the result is the raw draw.
    EXPECT_DOUBLE_EQ(RandFloat(0.0, 32767.0), 41.0);
}

static std::vector<int32_t> Values(ObjectList<int32_t>& list)
{
    std::vector<int32_t> values;
    for (ObjectNode<int32_t>* n = ListFirst(list); n; n = n->next)
        values.push_back(n->value);
    return values;
}

TEST(ObjectLists, AppendInsertAndRemoveDuringAWalk)
{
    ObjectList<int32_t> list;
    EXPECT_TRUE(ListEmpty(list));
    for (int32_t v : {2, 3, 4, 5})
        ListAppend(list, v);
    // The front insertion must leave the tail alone, or the order checked next would break.
    ListInsertFront(list, 1);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ListCount(list), 5);

    // Remove the even ones while walking: each removal yields the element that followed.
    for (ObjectNode<int32_t>* n = ListFirst(list); n;)
        n = n->value % 2 == 0 ? ListRemove(list, n) : n->next;
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 3, 5}));

    // Removing the last element ends the walk.
    ObjectNode<int32_t>* last = list.tail;
    EXPECT_EQ(ListRemove(list, last), nullptr);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 3}));
    // Appending right after the tail was removed shows that the tail moved back to the node
    // holding 3. A stale tail would lose the 7.
    ListAppend(list, 7);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 3, 7}));

    // The loop goes on from ListRemove's result, because the removed node's own next may no longer
    // be read once the node is up for reuse.
    for (ObjectNode<int32_t>* n = ListFirst(list); n;)
        n = ListRemove(list, n);
    EXPECT_TRUE(ListEmpty(list));
    EXPECT_EQ(ListCount(list), 0);
    EXPECT_EQ(list.tail, nullptr);
    // Inserting into an emptied list has to set the tail as well as the head, which the last check
    // of this test confirms.
    ListInsertFront(list, 9);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{9}));
    EXPECT_EQ(list.head, list.tail);
}

TEST(ObjectLists, RemovedNodesAreReused)
{
    ObjectList<GameObject> list;
    GameObject a = {};
    ListAppend(list, a);
    ObjectNode<GameObject>* first = ListFirst(list);
    ListRemove(list, first);
    GameObject b = {};
    b.x = 5;
    ListAppend(list, b);
    // The append got the very node that was removed before. A pointer kept to a removed node can
    // therefore come to show a different object later, with the new value written over the old.
    EXPECT_EQ(ListFirst(list), first);
    EXPECT_EQ(ListFirst(list)->value.x, 5);
}

// Builds a chain with the given durations; frame i has srcX = i.
static AnimFrame* Chain(std::initializer_list<int32_t> durations)
{
    // AppendFrame collects into the shared FrameChainHead and FrameChainTail, so a chain must be
    // taken before the next one is begun.
    int32_t i = 0;
    for (int32_t d : durations)
        AppendFrame(i++, 0, 1, 1, d);
    return TakeFrameChain();
}

static std::vector<int32_t> ShownFrames(AnimFrame* chain, int frames)
{
    // The countdown starts at 0, so the first step already leaves the first frame. Recording
    // happens after each step, which is why the sequence for {2, 0, 3} begins with 1 and not 0.
    GameObject object = {};
    object.firstFrame = chain;
    object.currentFrame = chain;
    std::vector<int32_t> shown;
    for (int i = 0; i < frames; i++) {
        StepAnimation(object);
        shown.push_back(object.currentFrame->srcX);
    }
    return shown;
}

TEST(Animation, FrameShownForThePreviousFramesDurationPlusOne)
{
    // Durations d1, d2, d3 = 2, 0, 3: frame 2 for 3 updates, frame 3 for 1, frame 1 for 4, repeat.
    EXPECT_EQ(ShownFrames(Chain({2, 0, 3}), 12), (std::vector<int32_t>{1, 1, 1, 2, 0, 0, 0, 0, 1, 1, 1, 2}));
    // A one-frame chain never leaves its frame; its countdown is reloaded each time.
    AnimFrame* single = Chain({3});
    // The step that finds 0 reloads the countdown and does not lower it: 0 becomes 3, then 2, 1,
    // 0, then 3 again. A duration of 3 thus repeats every 4 updates.
    GameObject object = {};
    object.firstFrame = object.currentFrame = single;
    std::vector<int32_t> countdowns;
    for (int i = 0; i < 6; i++) {
        StepAnimation(object);
        EXPECT_EQ(object.currentFrame, single);
        countdowns.push_back(object.animCountdown);
    }
    EXPECT_EQ(countdowns, (std::vector<int32_t>{3, 2, 1, 0, 3, 2}));
}

TEST(FrameChains, BuilderLinksFramesAndStartsAfresh)
{
    // Taking with nothing appended gives null, which also shows that no earlier test left frames
    // behind in the builder.
    EXPECT_EQ(TakeFrameChain(), nullptr);
    AppendFrame(1, 2, 3, 4, 5);
    AppendFrame(6, 7, 8, 9, 10);
    AnimFrame* chain = TakeFrameChain();
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->srcX, 1);
    EXPECT_EQ(chain->srcY, 2);
    EXPECT_EQ(chain->width, 3);
    EXPECT_EQ(chain->height, 4);
    EXPECT_EQ(chain->duration, 5);
    ASSERT_NE(chain->next, nullptr);
    EXPECT_EQ(chain->next->srcX, 6);
    EXPECT_EQ(chain->next->next, nullptr);
    EXPECT_EQ(FrameChainHead, nullptr);
    EXPECT_EQ(FrameChainTail, nullptr);
    // If taking the chain had not cleared the tail, this frame would be linked behind the one with
    // srcX 6. The last check makes sure the first chain still ends there.
    AppendFrame(11, 0, 0, 0, 0);
    AnimFrame* second = TakeFrameChain();
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(chain->next->next, nullptr);
}

TEST_F(GameTest, SpawnedCopiesAreIndependent)
{
    // SpawnFromPrototype returns the object by value, so changing one copy reaches neither the
    // other copy nor the prototype, from which a third spawn still gets 200 hit points.
    GameObject first = SpawnFromPrototype(Enemy2);
    GameObject second = SpawnFromPrototype(Enemy2);
    first.hitPoints = 1;
    first.x = -5;
    EXPECT_EQ(first.damage, second.damage);
    EXPECT_EQ(second.hitPoints, 200);
    EXPECT_EQ(second.x, 400);
    EXPECT_EQ(SpawnFromPrototype(Enemy2).hitPoints, 200);
    EXPECT_EQ(second.currentFrame, second.firstFrame);
    EXPECT_EQ(second.animCountdown, 0);
}

TEST_F(GameTest, SpawnOfAKindWithoutPrototypeIsInert)
{
    // MuzzleFlash has a sprite entry but no prototype. The others are numbers without a prototype,
    // -1 among them, and the asked-for kind is still kept in the result.
    for (int32_t kind : {(int32_t)MuzzleFlash, 15, 99, 1000, -1}) {
        GameObject none = SpawnFromPrototype(kind);
        EXPECT_EQ(none.kind, kind);
        EXPECT_EQ(none.currentFrame, nullptr);
        EXPECT_EQ(none.firstFrame, nullptr);
        EXPECT_EQ(none.hitPoints, 0);
        // Stepping and drawing it does nothing and does not fail.
        StepAnimation(none);
        DrawObject(none);
        EXPECT_EQ(none.currentFrame, nullptr);
    }
    EXPECT_EQ(CountDrawn(0, 0, 1024, 768), 0);
}
