// The inventory: item kinds, stacking, selection, using up and drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/inventory.h"
#include "play_fixture.h"
#include "talmoor/engine/Sprite.h"

namespace {

// Each test gets a fresh tInventory in inv; the per-case loops below build a local bag instead, so
// the cases cannot affect one another.
class InventoryTest : public ::testing::Test {
protected:
    ThingImages images;
    tInventory inv;

    tInventoryItem* Item(e_invItemTypes type, int stack = 1) {
        tInventoryItem* item = MakeItem(type);
        item->stack = stack;
        return item;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const tInventoryItem* item : inv.ls_items) out.push_back(item->name);
        return out;
    }
};

TEST_F(InventoryTest, ItemKindsComeFromTheirPickups) {
    struct Case {
        int pickup;
        e_invItemTypes type;
        const char* name;
        const char* icon;
        bool canstack;
    };
    // Only the two flasks can stack. Each kind starts with a stack of 1, and its icon must be the
    // image that Assets holds under the listed sprite name.
    const Case cases[] = {
        {8, POTION_BOTTLE, "Health Flask +25", "SPR_BOTTLE_HP", true},
        {9, MAGIC_BOTTLE, "Magic Flask +30", "SPR_BOTTLE_MP", true},
        {11, RUNE_ICEBOLT, "Rune of Ice", "SPR_RUNE_ICEBOLT", false},
        {12, RUNE_DARKBOLT, "Rune of Fire", "SPR_RUNE_DARKBOLT", false},
        {13, RUNE_HEALING, "Rune of Healing", "SPR_RUNE_HEALING", false},
        {14, RUNE_QUICKSILVER, "Rune of Speed", "SPR_RUNE_QUICKSILVER", false},
        {15, RUNE_IRONSKIN, "Rune of Defense", "SPR_RUNE_IRONSKIN", false},
        {16, ITEM_GOLDKEY, "Golden Key", "SPR_GOLDKEY", false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ItemKindOfPickup(c.pickup), c.type) << c.name;
        std::unique_ptr<tInventoryItem> item(MakeItem(c.type));
        EXPECT_EQ(item->name, c.name);
        EXPECT_EQ(item->type, c.type);
        EXPECT_EQ(item->canstack, c.canstack) << c.name;
        EXPECT_EQ(item->stack, 1);
        EXPECT_EQ(item->spr->image, Assets::GetImage(c.icon)) << c.name;
    }
    // Code 10 lies between pickup codes that do map to kinds, yet it gives -1, just like the codes
    // outside the range. MakeItem given 8 or -1 makes nothing.
    for (int code : {3, 7, 10, 17, -1}) EXPECT_EQ(ItemKindOfPickup(code), -1) << code;
    EXPECT_EQ(MakeItem(8), nullptr);
    EXPECT_EQ(MakeItem(-1), nullptr);
}

TEST_F(InventoryTest, StacksMergeUpToTenAndOnlyStackableKindsMerge) {
    struct Case {
        e_invItemTypes type;
        int held, added;
        bool accepted;
        int after;
    };
    // Worked example: 8 held plus 5 offered is accepted and capped at 10. A full stack of 10
    // refuses the offer. A rune or key whose kind is already held is refused rather than appended,
    // so the bag keeps three entries.
    const Case cases[] = {
        {POTION_BOTTLE, 1, 1, true, 2}, {MAGIC_BOTTLE, 9, 1, true, 10},
        {POTION_BOTTLE, 8, 5, true, 10}, {POTION_BOTTLE, 10, 1, false, 10},
        {RUNE_ICEBOLT, 1, 1, false, 1}, {ITEM_GOLDKEY, 1, 1, false, 1},
    };
    for (const Case& c : cases) {
        tInventory bag;
        // The item under test sits at index 1 and the fire rune is added last, so c_index 2
        // afterwards shows that a merge did not move the selection.
        bag.Add(Item(RUNE_HEALING));
        bag.Add(Item(c.type, c.held));
        bag.Add(Item(RUNE_DARKBOLT));  // selected
        tInventoryItem* offered = Item(c.type, c.added);
        EXPECT_EQ(bag.Add(offered), c.accepted) << c.held << "+" << c.added;
        if (!c.accepted) delete offered;  // refused items stay the caller's
        ASSERT_EQ(bag.ls_items.size(), 3u);
        EXPECT_EQ(bag.ls_items[1]->stack, c.after) << c.held << "+" << c.added;
        EXPECT_EQ(bag.c_index, 2);  // a merge keeps the selection
    }
    // A new name is appended and selected.
    inv.Add(Item(RUNE_ICEBOLT));
    inv.Add(Item(POTION_BOTTLE));
    // After two adds the selection is 1, and SelectPrev moves it to 0. The key is then appended at
    // 2 and becomes the selection.
    inv.SelectPrev();
    EXPECT_TRUE(inv.Add(Item(ITEM_GOLDKEY)));
    EXPECT_EQ(inv.c_index, 2);
}

TEST_F(InventoryTest, SelectionWrapsBothWaysAndStaysInRangeWhenEmpty) {
    // Q on an empty bag must not leave an index that the use step, the drawing and the
    // doors' key test would read.
    inv.SelectPrev();
    // On an empty bag, SelectPrev keeps 0 instead of wrapping to -1, and SelectNext keeps 0 as
    // well.
    EXPECT_EQ(inv.c_index, 0);
    EXPECT_EQ(inv.Selected(), nullptr);
    EXPECT_EQ(inv.Use(true, false), nullptr);
    inv.SelectNext();
    EXPECT_EQ(inv.c_index, 0);

    inv.Add(Item(RUNE_ICEBOLT));
    EXPECT_EQ(inv.Selected()->name, "Rune of Ice");
    inv.Add(Item(RUNE_DARKBOLT));
    inv.Add(Item(RUNE_HEALING));
    // The last add left the selection at 2. Next wraps from 2 to 0, and Prev wraps from 0 back to
    // 2.
    inv.SelectNext();
    EXPECT_EQ(inv.c_index, 0);
    inv.SelectPrev();
    EXPECT_EQ(inv.c_index, 2);
    inv.c_index = 7;  // however it got there, nothing past the end is read
    EXPECT_EQ(inv.Selected(), nullptr);
    EXPECT_EQ(inv.Use(false, true), nullptr);
    EXPECT_EQ(inv.ls_items.size(), 3u);
}

TEST_F(InventoryTest, UseTakesFromTheStackAndRemovesAtMostOneEntry) {
    struct Case {
        const char* what;
        int selected;
        int firstStack;
        bool decrease, dispose;
        bool removed;
        std::vector<std::string> left;
        int selectedAfter;
    };
    const std::string a = "Health Flask +25", b = "Rune of Ice", c = "Golden Key";
    // Worked example: removing index 0 from [flask, ice, key] leaves [ice, key] with selection 1,
    // which is still the key. Setting both flags removes the whole entry even from a stack of 3.
    // Decrease alone on a stack of 3 returns nothing and keeps the selection.
    const Case cases[] = {
        {"using up the first selects the third", 0, 1, true, false, true, {b, c}, 1},
        {"a stack of 3 gives one and stays", 0, 3, true, false, false, {a, b, c}, 0},
        {"disposing of the second selects the first", 1, 1, false, true, true, {a, c}, 0},
        {"both flags still remove one entry", 0, 1, true, true, true, {b, c}, 1},
        {"both flags on a stack of 3 remove it", 0, 3, true, true, true, {b, c}, 1},
    };
    for (const Case& k : cases) {
        tInventory bag;
        bag.Add(Item(POTION_BOTTLE, k.firstStack));
        bag.Add(Item(RUNE_ICEBOLT));
        bag.Add(Item(ITEM_GOLDKEY));
        bag.c_index = k.selected;
        tInventoryItem* target = bag.ls_items[k.selected];
        // Use hands back the removed entry itself as a unique_ptr, so the test compares addresses
        // and owns the entry from then on.
        std::unique_ptr<tInventoryItem> out = bag.Use(k.decrease, k.dispose);
        EXPECT_EQ(out != nullptr, k.removed) << k.what;
        if (out) {
            EXPECT_EQ(out.get(), target) << k.what;
        }
        std::vector<std::string> names;
        for (const tInventoryItem* item : bag.ls_items) names.push_back(item->name);
        EXPECT_EQ(names, k.left) << k.what;
        EXPECT_EQ(bag.c_index, k.selectedAfter) << k.what;
    }
    // Using up the only entry empties the list and leaves c_index at 0.
    inv.Add(Item(MAGIC_BOTTLE));
    EXPECT_NE(inv.Use(true, false), nullptr);
    EXPECT_TRUE(inv.ls_items.empty());
    EXPECT_EQ(inv.c_index, 0);
}

TEST_F(InventoryTest, DrawShowsTheSelectedIconNameAndCount) {
    ScopedEngine engine;
    Engine::message_queue.clear();
    // Draw works by pushing messages onto the static Engine::message_queue, which is cleared first
    // so only this test's messages are counted.
    inv.Draw();  // nothing while empty
    EXPECT_TRUE(Engine::message_queue.empty());

    inv.Add(Item(RUNE_ICEBOLT));                 // 11 characters
    inv.Add(Item(POTION_BOTTLE, 4));
    inv.Add(new tInventoryItem("Ten chars!", nullptr, RUNE_ICEBOLT, false, 1));
    inv.c_index = 0;
    inv.Draw();
    inv.c_index = 2;
    inv.Draw();
    inv.c_index = 1;
    inv.Draw();
    const auto& q = Engine::message_queue;
    // The draws at indices 0 and 2 queue only a name, because their stacks are 1. The draw at 1
    // queues the name and then the count "4".
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].message, "Rune of Ice");
    EXPECT_EQ(q[0].x, 276);
    EXPECT_EQ(q[0].y, 418);
    EXPECT_EQ(q[1].x, 276);  // 10 characters start there too
    EXPECT_EQ(q[2].message, "Health Flask +25");
    // Names of 11 and 10 characters both start at x 276, while the 16-character flask name starts
    // at 252.
    EXPECT_EQ(q[2].x, 252);
    EXPECT_EQ(q[2].fnt, Engine::fnt_sprite);
    EXPECT_EQ(q[3].message, "4");  // the count, in the count font, over the icon
    EXPECT_EQ(q[3].x, 294);
    EXPECT_EQ(q[3].y, 426);
    EXPECT_EQ(q[3].fnt, inv.spr_font_disp);
    // Although the count is drawn in spr_font_disp, the engine's current font is fnt_sprite once
    // Draw returns.
    EXPECT_EQ(Engine::c_font, Engine::fnt_sprite);
    // The queue is static, so it is emptied here to keep these messages out of later tests.
    Engine::message_queue.clear();
}

}  // namespace
