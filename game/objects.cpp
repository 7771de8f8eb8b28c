#include "game/objects.h"

#include "gfx/draw.h"
#include "game/world.h"

#include <vector>

// Defined in this order so that they are constructed in it and destroyed in reverse.
ObjectList<Star> Stars;
ObjectList<GameObject> Prototypes;
ObjectList<GameObject> Players;
ObjectList<GameObject> Enemies;
ObjectList<GameObject> PlayerShots;
ObjectList<GameObject> EnemyShots;
ObjectList<GameObject> Effects;

AnimFrame* FrameChainHead = nullptr;
AnimFrame* FrameChainTail = nullptr;

// Every chain handed out. Chains live until the process ends, also after the lists
// that point to them are destroyed at exit: this keeps them reachable to the end.
static std::vector<AnimFrame*>* const BuiltChains = new std::vector<AnimFrame*>;

void StepAnimation(GameObject& object)
{
    int32_t c = object.animCountdown;
    object.animCountdown = c - 1;
    if (c <= 0 && object.currentFrame) {
        // The countdown takes the duration of the frame being left, not of the one entered.
        object.animCountdown = object.currentFrame->duration;
        object.currentFrame = object.currentFrame->next ? object.currentFrame->next : object.firstFrame;
    }
}

void DrawObject(const GameObject& object)
{
    const AnimFrame* frame = object.currentFrame;
    if (!frame)
        return;
    DrawSprite(object.x, object.y, frame->srcX, frame->srcY, frame->width, frame->height, Sprites[object.kind]);
}

GameObject SpawnFromPrototype(int32_t kind)
{
    for (ObjectNode<GameObject>* node = ListFirst(Prototypes); node; node = node->next) {
        if (node->value.kind == kind)
            return node->value;
    }
    // No prototype for this kind: an inert record without frames, which nothing draws or animates.
    GameObject none = {};
    none.kind = kind;
    return none;
}

void AppendFrame(int32_t srcX, int32_t srcY, int32_t width, int32_t height, int32_t duration)
{
    AnimFrame* frame = new AnimFrame{srcX, srcY, width, height, duration, nullptr};
    if (!FrameChainTail) {
        FrameChainHead = frame;
        FrameChainTail = frame;
    } else {
        FrameChainTail->next = frame;
        FrameChainTail = frame;
    }
}

AnimFrame* TakeFrameChain()
{
    AnimFrame* chain = FrameChainHead;
    FrameChainHead = nullptr;
    FrameChainTail = nullptr;
    if (chain)
        BuiltChains->push_back(chain);
    return chain;
}
