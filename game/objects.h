// The game's records: objects, animation frames, stars; the seven object
// lists; the animation step, drawing, spawning from a prototype and the
// builder of animation chains.
#pragma once

#include <cstdint>

// Kinds of object; the number is also the index of the kind's sheet in Sprites.
enum ObjectKind : int32_t {
    Ship = 0,
    Enemy1 = 1,
    Enemy2 = 2,
    Enemy3 = 3,
    Enemy4 = 4,
    Boss = 5,
    Box = 6,
    EnemyShot = 7,
    MuzzleFlash = 8,
    ShotA = 9,
    ShotB = 10,
    ShotC = 11,
    SmallExplosion = 12,
    LargeExplosion = 13,
    PowerUp = 14,
};

// One node of an animation chain; chains are straight lists, never freed.
struct AnimFrame {
    int32_t srcX;      // left edge in the sprite sheet (pixels)
    int32_t srcY;      // top edge in the sprite sheet (pixels)
    int32_t width;     // pixels
    int32_t height;    // pixels
    int32_t duration;  // loaded into animCountdown when the animation leaves this frame (frames)
    AnimFrame* next;   // following frame, or null for the last
};

// Every moving thing of the game; copied field by field.
struct GameObject {
    int32_t x;              // left edge of the sprite on the screen (pixels)
    int32_t y;              // top edge (pixels)
    int32_t animCountdown;  // frames left before the next animation step
    int32_t hitOffsetX;     // hitbox left, relative to x (pixels)
    int32_t hitOffsetY;     // hitbox top, relative to y (pixels)
    int32_t hitWidth;       // pixels
    int32_t hitHeight;      // pixels
    int32_t kind;           // ObjectKind
    int32_t hitPoints;      // removed at 0 or less; for effects the life left (frames)
    int32_t damage;         // hit points taken from what this object hits
    int32_t fireCountdown;  // enemies: frames until the next shot
    int32_t targetX;        // enemies: point moved toward (pixels)
    int32_t targetY;
    AnimFrame* currentFrame;  // frame now shown
    AnimFrame* firstFrame;    // first frame of the kind's shared chain
};

// One star of the field; drawn from the 16 x 16 cell at x = 16 * frame of StarSurface.
struct Star {
    int32_t x;                 // left edge of the cell on the screen (pixels)
    int32_t y;                 // top edge (pixels)
    int32_t twinkleCountdown;  // frames until the next twinkle step
    int32_t frame;             // twinkle frame 0, 1 or 2
};

// A doubly linked list owning copies of its records. Removed nodes go to a
// free chain and are reused by later appends, so steady play allocates nothing.
template <typename T>
struct ObjectNode {
    T value;
    ObjectNode* prev;
    ObjectNode* next;
};

template <typename T>
struct ObjectList {
    ObjectNode<T>* head = nullptr;
    ObjectNode<T>* tail = nullptr;
    ObjectNode<T>* freeNodes = nullptr;  // removed nodes kept for reuse
    int32_t count = 0;
    // Destroying a list frees all its elements (the lists are destroyed at process exit).
    ~ObjectList();
};

// Copies the record to a new element at the back; returns the stored copy.
template <typename T>
T* ListAppend(ObjectList<T>& list, const T& item);
// Copies the record to a new element at the front; returns the stored copy.
template <typename T>
T* ListInsertFront(ObjectList<T>& list, const T& item);
// The front element, or null when the list is empty; walk on with node->next.
template <typename T>
ObjectNode<T>* ListFirst(ObjectList<T>& list);
// Removes the element under a walk and yields the one that followed it (or null).
template <typename T>
ObjectNode<T>* ListRemove(ObjectList<T>& list, ObjectNode<T>* node);
// Whether the list holds no element.
template <typename T>
bool ListEmpty(const ObjectList<T>& list);
// Number of elements.
template <typename T>
int32_t ListCount(const ObjectList<T>& list);
// Removes every element.
template <typename T>
void ListClear(ObjectList<T>& list);

// The seven lists, constructed before WinMain in this order and destroyed at exit in reverse.
extern ObjectList<Star> Stars;              // the 300 stars
extern ObjectList<GameObject> Prototypes;   // one prototype per kind, in setup order
extern ObjectList<GameObject> Players;      // the ship, or nothing once it is destroyed
extern ObjectList<GameObject> Enemies;      // enemies and the boss
extern ObjectList<GameObject> PlayerShots;  // the player's shots
extern ObjectList<GameObject> EnemyShots;   // the enemies' shots
extern ObjectList<GameObject> Effects;      // sparks and explosion pieces

// The chain under construction by AppendFrame; both null when none is.
extern AnimFrame* FrameChainHead;
extern AnimFrame* FrameChainTail;

// Advances the object's animation by one frame; run first by every update of an object.
void StepAnimation(GameObject& object);
// Draws the object's current frame from Sprites[kind] at its position.
void DrawObject(const GameObject& object);
// A copy of the first prototype of the kind; a zeroed record when the kind has none.
GameObject SpawnFromPrototype(int32_t kind);
// Appends a new frame with these values to the chain under construction.
void AppendFrame(int32_t srcX, int32_t srcY, int32_t width, int32_t height, int32_t duration);
// Returns the chain under construction (null if empty) and starts a new one.
AnimFrame* TakeFrameChain();

template <typename T>
ObjectList<T>::~ObjectList()
{
    ListClear(*this);
    while (freeNodes) {
        ObjectNode<T>* node = freeNodes;
        freeNodes = node->next;
        delete node;
    }
}

// A node from the free chain, or a new one, holding a copy of the record.
template <typename T>
ObjectNode<T>* ListNewNode(ObjectList<T>& list, const T& item)
{
    ObjectNode<T>* node = list.freeNodes;
    if (node)
        list.freeNodes = node->next;
    else
        node = new ObjectNode<T>;
    node->value = item;
    list.count++;
    return node;
}

template <typename T>
T* ListAppend(ObjectList<T>& list, const T& item)
{
    ObjectNode<T>* node = ListNewNode(list, item);
    node->prev = list.tail;
    node->next = nullptr;
    if (list.tail)
        list.tail->next = node;
    else
        list.head = node;
    list.tail = node;
    return &node->value;
}

template <typename T>
T* ListInsertFront(ObjectList<T>& list, const T& item)
{
    ObjectNode<T>* node = ListNewNode(list, item);
    node->prev = nullptr;
    node->next = list.head;
    if (list.head)
        list.head->prev = node;
    else
        list.tail = node;
    list.head = node;
    return &node->value;
}

template <typename T>
ObjectNode<T>* ListFirst(ObjectList<T>& list)
{
    return list.head;
}

template <typename T>
ObjectNode<T>* ListRemove(ObjectList<T>& list, ObjectNode<T>* node)
{
    ObjectNode<T>* following = node->next;
    if (node->prev)
        node->prev->next = following;
    else
        list.head = following;
    if (following)
        following->prev = node->prev;
    else
        list.tail = node->prev;
    node->prev = nullptr;
    node->next = list.freeNodes;
    list.freeNodes = node;
    list.count--;
    return following;
}

template <typename T>
bool ListEmpty(const ObjectList<T>& list)
{
    return list.head == nullptr;
}

template <typename T>
int32_t ListCount(const ObjectList<T>& list)
{
    return list.count;
}

template <typename T>
void ListClear(ObjectList<T>& list)
{
    while (list.head)
        ListRemove(list, list.head);
}
