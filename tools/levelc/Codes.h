#pragma once
#include <cstdint>
#include <string>

// The numbers a map cell carries and the names level sources give them.
namespace levelc {

struct Named {
    const char* name;
    int32_t value;
};

inline constexpr Named kKinds[] = {
    {"floor", 0},        {"wall", 1},       {"door", 2},        {"water", 3},
    {"lava", 4},         {"ceiling", 5},    {"ledge", 6},       {"water-ceiling", 7},
    {"lava-ceiling", 8}, {"exit", 10},      {"teleporter", 11}, {"ceiling+1", 13},
    {"ceiling+2", 14},   {"ceiling+3", 15}, {"ceiling+4", 16},  {"glass", 17},
};

inline constexpr Named kEnemies[] = {
    {"gargoyle", 1},      {"grunt", 2},         {"garmage", 10},     {"aberrant", 17},
    {"death-knight", 18}, {"hooded-grunt", 19}, {"ninja-grunt", 20},
};

inline constexpr Named kItems[] = {
    {"health-vial", 3},      {"magic-vial", 4},     {"quicksilver-vial", 5},
    {"strength-vial", 6},    {"endurance-vial", 7}, {"health-flask", 8},
    {"magic-flask", 9},      {"rune-of-ice", 11},   {"rune-of-fire", 12},
    {"rune-of-healing", 13}, {"rune-of-speed", 14}, {"rune-of-defense", 15},
    {"golden-key", 16},
};

inline constexpr int32_t kStart = 0;
inline constexpr int32_t kGrunt = 2;
inline constexpr int32_t kNinjaGrunt = 20;
inline constexpr int32_t kAberrant = 17;
inline constexpr int32_t kDeathKnight = 18;
inline constexpr int32_t kGoldenKey = 16;

inline constexpr int32_t kWallKind = 1;
inline constexpr int32_t kDoorKind = 2;
inline constexpr int32_t kLedgeKind = 6;
inline constexpr int32_t kExitKind = 10;
inline constexpr int32_t kTeleporterKind = 11;

inline constexpr int32_t kMusicTrigger = 100;
inline constexpr int32_t kSoundTrigger = 101;

// Door codes in the first door cell's hi.
inline constexpr int32_t kSplitVertical = 5;
inline constexpr int32_t kSplitHorizontal = 6;
inline constexpr int32_t kHiddenVertical = 7;
inline constexpr int32_t kHiddenHorizontal = 8;

template <size_t N>
bool Lookup(const Named (&table)[N], const std::string& name, int32_t& value) {
    for (const Named& n : table) {
        if (name == n.name) {
            value = n.value;
            return true;
        }
    }
    return false;
}

template <size_t N>
const char* NameOf(const Named (&table)[N], int32_t value) {
    for (const Named& n : table)
        if (n.value == value) return n.name;
    return nullptr;
}

// A cell as messages name it: "(column, row)".
inline std::string Where(int32_t c, int32_t r) {
    return "(" + std::to_string(c) + ", " + std::to_string(r) + ")";
}

// "wall", or "kind 9" for a number without a name.
inline std::string KindName(int32_t kind) {
    const char* name = NameOf(kKinds, kind);
    return name ? name : "kind " + std::to_string(kind);
}

// The cell kinds the player cannot walk into (a closed door among them).
inline bool BlocksWalking(int32_t kind) {
    return kind == kWallKind || kind == kDoorKind || kind == kLedgeKind || kind == 17;
}

inline bool IsLava(int32_t kind) { return kind == 4 || kind == 8; }

// The monsters that walk: they take the floor of the cell their corner is over.
inline bool IsWalker(int32_t o) { return o == kGrunt || o == kNinjaGrunt; }

inline bool IsDoorCode(int32_t hi) { return hi >= kSplitVertical && hi <= kHiddenHorizontal; }
inline bool IsHorizontalDoor(int32_t hi) { return hi == kSplitHorizontal || hi == kHiddenHorizontal; }

// The cells of a door whose first cell is (c, r): a vertical door stands in a column and
// takes the cell above as its second, a horizontal one stands in a row and takes the cell
// to the right; the lintel cell lies beyond the first cell, away from the second.
struct DoorCells {
    int32_t c, r, c2, r2, lc, lr;
};

inline DoorCells PlaceDoor(int32_t c, int32_t r, bool horizontal) {
    if (horizontal) return {c, r, c + 1, r, c - 1, r};
    return {c, r, c, r - 1, c, r + 1};
}

}  // namespace levelc
