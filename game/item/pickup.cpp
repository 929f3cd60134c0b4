/*
 * Keeps the level's floor pickups as owned pointers. Taking one only raises its dead counter, and
 * the next Update deletes every marked pickup in one pass that keeps the rest in order.
 * PickupImage maps type codes to image identifiers by a table offset, and MakePickup builds a
 * pickup only for a code that has an image.
 */
#include "game/item/pickup.h"

#include <algorithm>

#include "game/billboard.h"
#include "game/grid.h"
#include "talmoor/engine/Sprite.h"

tPickups* g_tpickups = nullptr;

t_pickup::t_pickup(MXVector apos, int atype, Sprite* asprite)
    : pos(apos), type(atype), sprite(asprite) {}

t_pickup::~t_pickup() { delete sprite; }

tPickups::~tPickups() {
    for (t_pickup* p : ls_p) delete p;
}

void tPickups::Add(Pickup* p) { ls_p.push_back(p); }

Pickup* tPickups::IsHit(MXVector c, int r) {
    // Comparing squared distances needs no square root: with r 1, a pickup 0.6 off in both x and z
    // gives 0.72 and counts.
    const float reach = static_cast<float>(r * r);
    for (t_pickup* p : ls_p) {
        const float dx = c.x - p->pos.x;
        const float dz = c.z - p->pos.z;
        if (dx * dx + dz * dz < reach) return p;
    }
    return nullptr;
}

void tPickups::Update(MXLMap&) {
    // Live pickups keep their order at the front; the taken ones are deleted before erase drops
    // their pointers.
    auto taken = std::stable_partition(ls_p.begin(), ls_p.end(),
                                       [](const t_pickup* p) { return p->dead <= 0; });
    for (auto it = taken; it != ls_p.end(); ++it) delete *it;
    ls_p.erase(taken, ls_p.end());
}

void tPickups::Render(const CellSight& sight) {
    for (t_pickup* p : ls_p)
        if (p->sprite)
            DrawFacingSquare(*p->sprite, RowSpaceToWorld(p->pos) + MXVector(0, 0.5f, 0), sight);
}

const char* PickupImage(int code) {
    // The vials show the flask pictures and the flasks the bottle pictures.
    static const char* const kImages[] = {
        "SPR_FLASK_HP",     "SPR_FLASK_MP",      "SPR_BOOST_ATKSPEED", "SPR_BOOST_ATK",
        "SPR_BOOST_DEF",    "SPR_BOTTLE_HP",     "SPR_BOTTLE_MP",      nullptr,
        "SPR_RUNE_ICEBOLT", "SPR_RUNE_DARKBOLT", "SPR_RUNE_HEALING",   "SPR_RUNE_QUICKSILVER",
        "SPR_RUNE_IRONSKIN", "SPR_GOLDKEY",
    };
    const int first = 3;
    const int count = static_cast<int>(sizeof(kImages) / sizeof(kImages[0]));
    // Codes 3 to 16 index the table; code 10 lands on its empty slot and so gets nullptr too.
    if (code < first || code >= first + count) return nullptr;
    return kImages[code - first];
}

Pickup* MakePickup(MXVector pos, int code) {
    const char* image = PickupImage(code);
    if (!image) return nullptr;
    return new t_pickup(pos, code, new Sprite(image, 1));
}
