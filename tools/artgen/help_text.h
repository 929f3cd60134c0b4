#pragma once
// What the eight help pages say. artgen draws the pages from it, and the unit tests hold
// every figure in its tables against the game; the prose carries no figures of its own.
#include <string>
#include <vector>

namespace help {

using Lines = std::vector<std::string>;

// Page 1, VARDRUN.
inline const Lines kWelcome = {
    "Deep under the mountain lies the", "dungeon of Vardrun: four levels and",
    "an arena where the Death Knight", "waits. Fight your way down, gather",
    "runes and potions, find the golden", "key and slay the Death Knight to",
    "win the game."};
inline const Lines kWelcomeMore = {"These pages show the controls, the",
                                   "things you will find and the foes", "that hunt you."};

// Page 2, MOVING.
inline const Lines kMoving = {"Wading through water sinks your", "view. Lava burns you to death at",
                              "once. Slain, press SPACE to try the",
                              "level again: you keep your level,", "but your bag starts empty."};

// Page 3, FIGHTING: what one blow of a weapon takes from a foe. Grunts and ninja grunts
// feel the whole of it; every other foe a third of it for each point of ATK.
struct Blow {
    const char* weapon;
    int key;         // the number key that takes it up
    int full;        // from a grunt or a ninja grunt
    int atk1, atk3;  // from any other foe, at ATK 1 and at ATK 3 (a strength vial)
};
inline const Blow kBlows[] = {{"fists", 1, 10, 3, 10}, {"sword", 2, 20, 6, 20}};
inline const int kStaffKey = 3;
inline const Lines kFighting = {"A blow strikes every foe in reach.",
                                "Grunts and ninjas take all of it,",
                                "other foes, hooded grunts too, a",
                                "third of it for each point of ATK.",
                                "The staff hurts nothing itself: it",
                                "casts the spell of the chosen rune.",
                                "Slain foes give experience; each",
                                "level gained raises your maximum",
                                "health and your ATKSPD, DEF or ATK."};

// Page 4, YOUR BAG.
struct Flask {
    const char* ident;
    const char* name;
    const char* stat;  // "HP" or "MP"
    int amount;
};
inline const Flask kFlasks[] = {{"SPR_BOTTLE_HP", "Health Flask", "HP", 25},
                                {"SPR_BOTTLE_MP", "Magic Flask", "MP", 30}};
inline const int kStack = 10;  // flasks of one kind the bag holds
inline const Lines kBag = {"Runes stay in the bag; a locked door",
                           "takes the golden key. The chosen",
                           "item is shown in the middle of the",
                           "bar below the view; health, magic",
                           "and your ATK, DEF, ATKSPD and",
                           "experience around it."};

// Page 5, VIALS: each acts as the player steps on it, at once or for a while.
struct Vial {
    const char* ident;
    const char* name;
    const char* stat;  // "HP", "MP", "ATKSPD", "ATK" or "DEF"
    int amount;
    int seconds;  // 0: at once
};
inline const Vial kVials[] = {{"SPR_FLASK_HP", "Health vial", "HP", 5, 0},
                              {"SPR_FLASK_MP", "Magic vial", "MP", 5, 0},
                              {"SPR_BOOST_ATKSPEED", "Quicksilver", "ATKSPD", 2, 10},
                              {"SPR_BOOST_ATK", "Strength", "ATK", 2, 20},
                              {"SPR_BOOST_DEF", "Endurance", "DEF", 2, 20}};
inline const Lines kVialsNote = {"A health or", "magic vial", "stays where", "it lies while",
                                 "you are full."};

// Page 6, RUNES AND SPELLS: a bolt's damage, or what the spell gives and for how long.
struct Spell {
    const char* ident;
    const char* rune;
    const char* spell;
    int cost;     // magic points
    int damage;   // of its bolt, to any foe; 0: no bolt
    const char* stat;  // what it raises, or nullptr
    int amount;
    int seconds;  // 0: at once
};
inline const Spell kSpells[] = {
    {"SPR_RUNE_ICEBOLT", "Rune of Ice", "Ice Bolt", 5, 10, nullptr, 0, 0},
    {"SPR_RUNE_DARKBOLT", "Rune of Fire", "Darkfire Bolt", 10, 20, nullptr, 0, 0},
    {"SPR_RUNE_HEALING", "Rune of Healing", "Heal", 50, 0, "HP", 50, 0},
    {"SPR_RUNE_QUICKSILVER", "Rune of Speed", "Quicksilver", 50, 0, "ATKSPD", 2, 30},
    {"SPR_RUNE_IRONSKIN", "Rune of Defense", "Iron Skin", 100, 0, "DEF", 4, 30}};
inline const Lines kRunes = {"Hold the staff, choose a rune with",
                             "Q/E and click to cast its spell."};
inline const Lines kRunesNote = {"A bolt", "hurts every", "foe alike.", "Magic comes",
                                 "back slowly", "by itself."};

// Page 7, DOORS AND PORTALS.
// A door hears SPACE only from close by: from the cells in front of it, where a walk into it
// ends, but not a step further back, where it already fills the view. It moves while SPACE
// is held and turns back at the end of each movement: a tap it is.
inline const Lines kDoors = {"Walk into a door till it stops", "you and tap SPACE to open or",
                             "close it; held, it moves back.", "A locked door needs the Golden",
                             "Key: choose it with Q/E first.", "A patch of odd stone in a wall",
                             "may be a hidden door."};
inline const Lines kKey = {"The key may be carried by a", "great Aberrant."};
inline const Lines kWorldPortal = {"A blue portal leads on to the", "next level."};
inline const Lines kWarpPortal = {"A purple portal carries you to", "another place in the level."};

// Page 8, FOES.
inline const Lines kFoes = {"Hooded grunts and garmages cast from",
                            "afar; the rest close in to strike.", "The Death Knight does both."};

// Every line of prose on the pages.
inline std::vector<const Lines*> Prose() {
    return {&kWelcome, &kWelcomeMore, &kMoving,      &kFighting, &kBag,         &kVialsNote,
            &kRunes,   &kRunesNote,   &kDoors,       &kKey,      &kWorldPortal, &kWarpPortal,
            &kFoes};
}

}  // namespace help
