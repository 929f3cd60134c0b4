#pragma once
#include <memory>
#include <string>
#include <vector>

class Sprite;

// What an item is, and so what using it does.
enum e_invItemTypes {
    POTION_BOTTLE = 0,
    MAGIC_BOTTLE = 1,
    RUNE_ICEBOLT = 2,
    RUNE_DARKBOLT = 3,
    RUNE_HEALING = 4,
    RUNE_QUICKSILVER = 5,
    RUNE_IRONSKIN = 6,
    ITEM_GOLDKEY = 7,
};

// One entry of the inventory. The name is its identity: two items of one name are the
// same entry.
class tInventoryItem {
public:
    std::string name;
    Sprite* spr;  // icon, owned
    int stack;
    bool canstack;
    e_invItemTypes type;

    tInventoryItem(std::string aName, Sprite* aSpr, e_invItemTypes aType, bool aCanStack,
                   int aStack);
    ~tInventoryItem();
    tInventoryItem(const tInventoryItem&) = delete;
    tInventoryItem& operator=(const tInventoryItem&) = delete;

    // The icon and the name in the HUD strip.
    void Draw();
};

// The item of a kind as it comes out of its pickup: the kind's name, a one-frame icon,
// its stacking, a stack of 1. A type outside the kinds gives nullptr.
tInventoryItem* MakeItem(int type);

// The item kind a pickup type code becomes in the inventory (codes 8, 9 and 11 to 16),
// or -1 for a pickup that is no item.
int ItemKindOfPickup(int code);

// The player's bag: entries in the order they were added, one of them selected.
class tInventory {
public:
    static constexpr int kMaxStack = 10;
    // Entries of one name are one entry, and each item kind has its own name.
    static constexpr int kMaxEntries = ITEM_GOLDKEY + 1;

    std::vector<tInventoryItem*> ls_items;  // owned
    // The selected entry; always within the list, and 0 while it is empty.
    int c_index = 0;
    Sprite* spr_font_disp;  // the count font, owned

    tInventory();
    ~tInventory();
    tInventory(const tInventory&) = delete;
    tInventory& operator=(const tInventory&) = delete;

    // Merges a stackable item into its entry (up to kMaxStack, deleting the item), or keeps
    // an item of a new name as a new, selected entry. False when an entry of that name
    // cannot take it: the item stays the caller's.
    bool Add(tInventoryItem* item);
    void SelectNext();
    void SelectPrev();
    // The selected entry, or nullptr while the list is empty.
    tInventoryItem* Selected() const;
    // Uses the selected entry: `decrease` takes one from its stack and removes the entry
    // once the stack is used up, `dispose` removes it at once; a removal selects the entry
    // after it. Returns the entry it removed, now the caller's; nullptr when the entry
    // stays or there is none. At most one entry is removed per call.
    std::unique_ptr<tInventoryItem> Use(bool decrease, bool dispose);
    // Deletes every entry and selects 0.
    void Clear();
    // The selected entry's icon, name and (when it stacks) count, over the HUD strip.
    void Draw();
};

extern tInventory* g_tinvent;
