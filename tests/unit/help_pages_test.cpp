// The help pages' texts (tools/artgen/help_text.h) against the game: every figure their
// tables give is what the player meets, and so are the figures of the messages that say
// what a vial, a flask or a spell gave; the prose gives none of its own.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "enemy_fixture.h"
#include "game/inventory.h"
#include "game/item/pickup.h"
#include "tools/artgen/help_text.h"

namespace {

using Key = sf::Keyboard::Key;

// The words of a text in capitals, with each "+" a word of its own.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words(1);
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            words.back() += static_cast<char>(std::toupper(u));
            continue;
        }
        if (!words.back().empty()) words.emplace_back();
        if (c == '+') {
            words.back() = "+";
            words.emplace_back();
        }
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

// A word of digits as a number; -1 for any other word.
int Number(const std::string& word) {
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    return word.empty() ? -1 : std::stoi(word);
}

// A message or a label gives its figures as "+N", perhaps after the stat's name, and a
// while as "N SECONDS": it must give `amount` of `stat`, for `seconds` when not at once.
void ExpectTextGives(const std::string& text, const std::string& stat, int amount, int seconds) {
    SCOPED_TRACE(text);
    static const std::map<std::string, std::string> statNames = {
        {"HP", "HP"}, {"MP", "MP"}, {"ATKSPEED", "ATKSPD"}, {"ATK", "ATK"}, {"DEF", "DEF"}};
    const std::vector<std::string> w = Words(text);
    std::vector<int> amounts, spans;
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] == "+") {
            amounts.push_back(i + 1 < w.size() ? Number(w[i + 1]) : -1);
            const auto name = i > 0 ? statNames.find(w[i - 1]) : statNames.end();
            if (name != statNames.end()) {
                EXPECT_EQ(name->second, stat);
            }
        }
        if (w[i] == "SECONDS") spans.push_back(i > 0 ? Number(w[i - 1]) : -1);
    }
    EXPECT_EQ(amounts, std::vector<int>{amount});
    EXPECT_EQ(spans, seconds ? std::vector<int>{seconds} : std::vector<int>());
}

// The player in the open room of the enemy tests, with pickups, a bag and a status line.
class HelpPagesTest : public EnemyTest {
protected:
    ScopedWorld world;
    ScopedEngine engine;

    HelpPagesTest() { PlacePlayer(3, 3); }

    void Frame() {
        player.Simulate(map);
        player.StepWeapon();
        g_tpickups->Update(map);
    }

    // The pickup code whose picture a page shows.
    static int CodeOf(const std::string& ident) {
        for (int code = 3; code <= 16; ++code)
            if (PickupImage(code) && ident == PickupImage(code)) return code;
        ADD_FAILURE() << "no pickup looks like " << ident;
        return -1;
    }

    void Fresh() {
        player.hp = 40;
        player.mp = 40;
        player.mspcounter = 0;  // no magic comes back in the frame
        player.st_atkspeed_b = player.st_atk_b = player.st_def_b = 0;
        player.st_atkspeed_t = player.st_atk_t = player.st_def_t = 0;
        g_tinvent->Clear();
        for (t_projectile* p : g_tprojectiles->ls_p) delete p;
        g_tprojectiles->ls_p.clear();
        ClearStatusLine(*engine);
    }

    const std::string& Message() { return (*engine).st_message; }

    // What a page's stat name stands for in the player: the value, or the bonus and the
    // frames it has left.
    std::pair<int, int> Stat(const std::string& stat) const {
        if (stat == "HP") return {player.hp, 0};
        if (stat == "MP") return {player.mp, 0};
        if (stat == "ATKSPD") return {player.st_atkspeed_b, player.st_atkspeed_t};
        if (stat == "ATK") return {player.st_atk_b, player.st_atk_t};
        if (stat == "DEF") return {player.st_def_b, player.st_def_t};
        ADD_FAILURE() << "the pages name no stat " << stat;
        return {0, 0};
    }

    // The rise in a stat by something that gives `amount` of it, for `seconds` or at once.
    void ExpectRaised(const std::string& stat, std::pair<int, int> before, int amount,
                      int seconds) {
        const std::pair<int, int> after = Stat(stat);
        EXPECT_EQ(after.first - before.first, amount) << stat;
        EXPECT_EQ(after.second, seconds * 60) << stat << " frames";
    }

    // What one swing of the weapon in hand takes from a foe of the kind beside the player.
    int Blow(const KindSpec& kind) {
        std::unique_ptr<Enemy> foe(kind.make(5, 0, 3));
        player.hp = 1000;
        player.attacking = 10;
        const int before = foe->hp;
        foe->Update(player, map);
        player.attacking = 0;
        return before - foe->hp;
    }
};

TEST_F(HelpPagesTest, TheProseGivesNoFigures) {
    for (const help::Lines* lines : help::Prose())
        for (const std::string& line : *lines)
            for (char c : line) EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(c))) << line;
}

TEST_F(HelpPagesTest, ABlowTakesWhatTheFightingPageSays) {
    const Key keys[] = {Key::Num1, Key::Num2, Key::Num3};
    for (const help::Blow& b : help::kBlows) {
        SCOPED_TRACE(b.weapon);
        // Take the weapon up with its key, from the other one.
        for (int key : {b.key == 1 ? 2 : 1, b.key}) {
            input.keys = {keys[key - 1]};
            for (int f = 0; f < 60 && (player.weapon_current != key - 1 || player.swapWep); ++f)
                Frame();
            input.keys.clear();
            for (int f = 0; f < 40 && player.rwep_offset != 0; ++f) Frame();
            ASSERT_EQ(player.weapon_current, key - 1);
        }
        for (const KindSpec& kind : Kinds()) {
            SCOPED_TRACE(kind.name);
            const bool fullBlow = kind.code == 2 || kind.code == 20;  // grunts and ninjas
            player.st_atk_b = 0;
            EXPECT_EQ(Blow(kind), fullBlow ? b.full : b.atk1);
            player.st_atk_b = 2;  // ATK 3
            EXPECT_EQ(Blow(kind), fullBlow ? b.full : b.atk3);
        }
    }
    // The staff's key brings up the staff.
    input.keys = {keys[help::kStaffKey - 1]};
    for (int f = 0; f < 60 && player.weapon_current != 2; ++f) Frame();
    EXPECT_EQ(player.weapon_current, 2);
}

TEST_F(HelpPagesTest, VialsDoWhatTheVialsPageSays) {
    for (const help::Vial& v : help::kVials) {
        SCOPED_TRACE(v.name);
        Fresh();
        const std::pair<int, int> before = Stat(v.stat);
        g_tpickups->Add(MakePickup(MXVector(3.5f, 0, 2.5f), CodeOf(v.ident)));
        Frame();
        EXPECT_TRUE(g_tpickups->ls_p.empty()) << "not taken";
        ExpectRaised(v.stat, before, v.amount, v.seconds);
        ExpectTextGives(Message(), v.stat, v.amount, v.seconds);
    }
}

TEST_F(HelpPagesTest, FlasksDoWhatTheBagPageSays) {
    for (const help::Flask& f : help::kFlasks) {
        SCOPED_TRACE(f.name);
        Fresh();
        const int kind = ItemKindOfPickup(CodeOf(f.ident));
        tInventoryItem* flask = MakeItem(kind);
        ExpectTextGives(flask->name, f.stat, f.amount, 0);  // the bag's label
        ASSERT_TRUE(g_tinvent->Add(flask));
        const std::pair<int, int> before = Stat(f.stat);
        input.keys = {Key::F};
        Frame();
        input.keys.clear();
        Frame();  // F let go
        ExpectRaised(f.stat, before, f.amount, 0);
        ExpectTextGives(Message(), f.stat, f.amount, 0);

        g_tinvent->Clear();
        for (int n = 1; n <= help::kStack; ++n) EXPECT_TRUE(g_tinvent->Add(MakeItem(kind))) << n;
        tInventoryItem* more = MakeItem(kind);
        EXPECT_FALSE(g_tinvent->Add(more)) << "a flask beyond the stack";
        delete more;
    }
}

TEST_F(HelpPagesTest, SpellsDoWhatTheRunesPageSays) {
    for (const help::Spell& sp : help::kSpells) {
        SCOPED_TRACE(sp.spell);
        Fresh();
        player.mp = 100;
        ASSERT_TRUE(g_tinvent->Add(MakeItem(ItemKindOfPickup(CodeOf(sp.ident)))));
        player.weapon_current = player.weapon_next = 2;
        player.attacking = player.rwep_offset = player.atkcooldown = 0;
        const std::pair<int, int> before = sp.stat ? Stat(sp.stat) : std::pair<int, int>();
        input.leftButton = true;
        player.Simulate(map);
        input.leftButton = false;
        EXPECT_EQ(player.mp, 100 - sp.cost);
        if (sp.stat) {
            ExpectRaised(sp.stat, before, sp.amount, sp.seconds);
            ExpectTextGives(Message(), sp.stat, sp.amount, sp.seconds);
        }
        if (sp.damage == 0) {
            EXPECT_TRUE(g_tprojectiles->ls_p.empty());
            continue;
        }
        ASSERT_EQ(g_tprojectiles->ls_p.size(), 1u);
        EXPECT_EQ(g_tprojectiles->ls_p[0]->damage, sp.damage);
        // The bolt hurts every foe alike.
        for (const KindSpec& kind : Kinds()) {
            SCOPED_TRACE(kind.name);
            std::unique_ptr<Enemy> foe(kind.make(5, 0, 3));
            t_projectile* bolt = g_tprojectiles->ls_p[0];
            bolt->pos = foe->pos;
            bolt->lifetime = 100;
            const int hp = foe->hp;
            foe->Update(player, map);
            EXPECT_EQ(hp - foe->hp, sp.damage);
        }
    }
}

}  // namespace
