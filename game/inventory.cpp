/*
 * Builds items from a kind table indexed by e_invItemTypes, each kind naming the pickup code whose
 * image becomes its icon. tInventory owns its entries, merges additions by name, and keeps c_index
 * within the list through every change. Use hands removed entries back to the caller, and Draw
 * shows only the selected entry.
 */
#include "game/inventory.h"

#include "game/item/pickup.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/Sprite.h"

tInventory* g_tinvent = nullptr;

namespace {

struct ItemKind {
    const char* name;
    int pickup;  // the pickup it comes from, which also gives the icon
    bool canstack;
};

// By e_invItemTypes.
const ItemKind kKinds[] = {
    {"Health Flask +25", 8, true}, {"Magic Flask +30", 9, true},  {"Rune of Ice", 11, false},
    {"Rune of Fire", 12, false},   {"Rune of Healing", 13, false}, {"Rune of Speed", 14, false},
    {"Rune of Defense", 15, false}, {"Golden Key", 16, false},
};
const int kKindCount = static_cast<int>(sizeof(kKinds) / sizeof(kKinds[0]));
// Adding a kind without raising tInventory::kMaxEntries, or the reverse, stops the build here.
static_assert(kKindCount == tInventory::kMaxEntries, "one bag entry to each kind");

}  // namespace

tInventoryItem::tInventoryItem(std::string aName, Sprite* aSpr, e_invItemTypes aType,
                               bool aCanStack, int aStack)
    : name(std::move(aName)), spr(aSpr), stack(aStack), canstack(aCanStack), type(aType) {}

tInventoryItem::~tInventoryItem() { delete spr; }

void tInventoryItem::Draw() {
    if (spr) spr->Draw(294, 426);
    // Centres the name on x 320 at 8 pixels a character: a 10-character name gives 320 - 5 * 8 - 4
    // = 276.
    const int x = 320 - static_cast<int>(name.size() / 2) * 8 - 4;
    Engine::Print(x, 418, name, 1, 1, 1);
}

tInventoryItem* MakeItem(int type) {
    // Catches the -1 from ItemKindOfPickup, so an unknown pickup code yields no item.
    if (type < 0 || type >= kKindCount) return nullptr;
    const ItemKind& kind = kKinds[type];
    // Each item gets a new sprite of its own, which its destructor deletes.
    return new tInventoryItem(kind.name, new Sprite(PickupImage(kind.pickup), 1),
                              static_cast<e_invItemTypes>(type), kind.canstack, 1);
}

int ItemKindOfPickup(int code) {
    for (int type = 0; type < kKindCount; ++type)
        if (kKinds[type].pickup == code) return type;
    return -1;
}

tInventory::tInventory() : spr_font_disp(new Sprite("font_display", 97)) {}

tInventory::~tInventory() {
    delete spr_font_disp;
    Clear();
}

bool tInventory::Add(tInventoryItem* item) {
    for (tInventoryItem* entry : ls_items) {
        if (entry->name != item->name) continue;
        // Matching is by name only. A non-stacking duplicate or a full stack refuses the item; a
        // partial overflow is clamped, so 9 plus 3 keeps 10 and the rest is lost.
        if (!entry->canstack || entry->stack >= kMaxStack) return false;
        entry->stack += item->stack;
        if (entry->stack > kMaxStack) entry->stack = kMaxStack;
        delete item;
        return true;
    }
    ls_items.push_back(item);
    // Only a new entry moves the selection; a merge leaves it where it was.
    c_index = static_cast<int>(ls_items.size()) - 1;
    return true;
}

void tInventory::SelectNext() {
    ++c_index;
    if (static_cast<size_t>(c_index) >= ls_items.size()) c_index = 0;
}

void tInventory::SelectPrev() {
    --c_index;
    // An empty list keeps 0: every reader may rely on the selection lying in range.
    if (c_index < 0) c_index = ls_items.empty() ? 0 : static_cast<int>(ls_items.size()) - 1;
}

tInventoryItem* tInventory::Selected() const {
    if (c_index < 0 || static_cast<size_t>(c_index) >= ls_items.size()) return nullptr;
    return ls_items[c_index];
}

std::unique_ptr<tInventoryItem> tInventory::Use(bool decrease, bool dispose) {
    tInventoryItem* item = Selected();
    if (!item) return nullptr;
    bool remove = dispose;
    if (decrease) {
        --item->stack;
        if (item->stack <= 0) remove = true;
    }
    if (!remove) return nullptr;
    // SelectNext's wrap keeps the index inside the shorter list: removing the only entry leaves
    // index 1 on an empty list, which wraps to 0.
    ls_items.erase(ls_items.begin() + c_index);
    SelectNext();
    return std::unique_ptr<tInventoryItem>(item);
}

void tInventory::Clear() {
    for (tInventoryItem* item : ls_items) delete item;
    ls_items.clear();
    c_index = 0;
}

void tInventory::Draw() {
    tInventoryItem* item = Selected();
    if (!item) return;
    item->Draw();
    if (!item->canstack) return;
    // The default font is restored at once, so later prints are unaffected.
    Engine::SetFont(spr_font_disp);
    Engine::Print(294, 426, std::to_string(item->stack), 1, 1, 1);
    Engine::SetFontDefault();
}
