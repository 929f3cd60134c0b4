#include "shell/savegame_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <variant>

#include "game/door_hidden.h"
#include "game/enemy.h"
#include "game/grid.h"
#include "game/inventory.h"
#include "game/item/pickup.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "game/render.h"
#include "shell/level_builder.h"
#include "shell/shell.h"
#include "talmoor/Exception.h"
#include "talmoor/FilePtr.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"

// ---- Bytes ----

void SaveWriter::Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
}

void SaveWriter::I32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16),
                                static_cast<unsigned char>(u >> 24)};
    Bytes(b, sizeof b);
}

void SaveWriter::F32(float v) {
    int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    I32(bits);
}

void SaveWriter::B8(bool v) {
    const unsigned char b = v ? 1 : 0;
    Bytes(&b, 1);
}

int32_t RecordI32(const unsigned char* p) {
    const uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                       uint32_t(p[3]) << 24;
    return static_cast<int32_t>(u);
}

float RecordF32(const unsigned char* p) {
    const int32_t bits = RecordI32(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

bool SaveReader::Bytes(void* out, size_t n) {
    if (ended_ || n > left_) {
        ended_ = true;
        return false;
    }
    // The bytes the file's size promised may still be missing (a file cut while we read):
    // only a read that was whole fills anything.
    std::vector<unsigned char> read(n);
    if (std::fread(read.data(), 1, n, f_) != n) {
        ended_ = true;
        return false;
    }
    std::copy(read.begin(), read.end(), static_cast<unsigned char*>(out));
    left_ -= n;
    return true;
}

bool SaveReader::I32(int32_t& v) {
    unsigned char b[4];
    if (!Bytes(b, sizeof b)) return false;
    v = RecordI32(b);
    return true;
}

bool SaveReader::F32(float& v) {
    unsigned char b[4];
    if (!Bytes(b, sizeof b)) return false;
    v = RecordF32(b);
    return true;
}

bool SaveReader::B8(bool& v) {
    unsigned char b;
    if (!Bytes(&b, 1)) return false;
    v = b != 0;
    return true;
}

int32_t SaveReader::Count() {
    int32_t n = 0;
    if (!I32(n)) return 0;
    return std::max(n, 0);
}

// ---- Layout ----

namespace {

const char* const kSaveFile = "save.dat";
const char kMagic[3] = {'S', 'G', 'M'};

// Bounds that a loaded whole number of the player block is held within, so that a damaged
// or hostile file cannot push the player's arithmetic into overflow: counters and amounts
// stay far from the int limits, the stats that multiply damage stay small and not below 0,
// and the weapon and the level stay inside their tables.
struct Bounds {
    int lo, hi;
};
constexpr Bounds kAmount = {-1000000, 1000000};
constexpr Bounds kStat = {0, 1000};
constexpr Bounds kWeapon = {0, 2};
constexpr Bounds kLevel = {0, 3};

// One field of the player block, four bytes but for a flag's one. A loaded float that is
// not finite is not taken.
struct PlayerField {
    std::variant<float tPlayer::*, int tPlayer::*, bool tPlayer::*> member;
    Bounds bounds = kAmount;
};

// The player block, in file order (attack before defence before attack speed).
constexpr PlayerField kPlayerBlock[] = {
    {&tPlayer::x},
    {&tPlayer::y},
    {&tPlayer::z},
    {&tPlayer::rx},
    {&tPlayer::ry},
    {&tPlayer::rz},
    {&tPlayer::pvx},
    {&tPlayer::pvy},
    {&tPlayer::pvz},
    {&tPlayer::damage},
    {&tPlayer::g_sid},
    {&tPlayer::bob_offset},
    {&tPlayer::weapon_current, kWeapon},
    {&tPlayer::weapon_next, kWeapon},
    {&tPlayer::swapWep},
    {&tPlayer::attacking},
    {&tPlayer::lwep_offset},
    {&tPlayer::rwep_offset},
    {&tPlayer::water_offset},
    {&tPlayer::grav},
    {&tPlayer::atkcooldown},
    {&tPlayer::st_maxhp},
    {&tPlayer::st_atk_v, kStat},
    {&tPlayer::st_atk_b, kStat},
    {&tPlayer::st_atk_t},
    {&tPlayer::st_def_v, kStat},
    {&tPlayer::st_def_b, kStat},
    {&tPlayer::st_def_t},
    {&tPlayer::st_atkspeed_v, kStat},
    {&tPlayer::st_atkspeed_b, kStat},
    {&tPlayer::st_atkspeed_t},
    {&tPlayer::mspcounter},
    {&tPlayer::alternate},
    {&tPlayer::hp},
    {&tPlayer::mp},
    {&tPlayer::hurt},
    {&tPlayer::xp},
    {&tPlayer::lvl, kLevel},
    {&tPlayer::fx_r},
    {&tPlayer::fx_g},
    {&tPlayer::fx_b},
    {&tPlayer::fx_a},
};

constexpr uint64_t PlayerBlockBytes() {
    uint64_t bytes = 0;
    for (const PlayerField& field : kPlayerBlock)
        bytes += std::holds_alternative<bool tPlayer::*>(field.member) ? 1 : 4;
    return bytes;
}

void Put(SaveWriter& w, float v) { w.F32(v); }
void Put(SaveWriter& w, int v) { w.I32(v); }
void Put(SaveWriter& w, bool v) { w.B8(v); }

// A field that cannot be read keeps the value it had before the load.
void Take(SaveReader& r, float& field, Bounds) {
    float v;
    if (r.F32(v) && std::isfinite(v)) field = v;
}
void Take(SaveReader& r, int& field, Bounds bounds) {
    int32_t v;
    if (r.I32(v)) field = std::clamp(v, bounds.lo, bounds.hi);
}
void Take(SaveReader& r, bool& field, Bounds) { r.B8(field); }

void WritePlayerBlock(SaveWriter& w, const tPlayer& p) {
    for (const PlayerField& field : kPlayerBlock)
        std::visit([&](auto member) { Put(w, p.*member); }, field.member);
}

void ReadPlayerBlock(SaveReader& r, tPlayer& p) {
    for (const PlayerField& field : kPlayerBlock)
        std::visit([&](auto member) { Take(r, p.*member, field.bounds); }, field.member);
}

// The enemies of the map, in the level builder's scan order, so that the saved records
// meet them slot by slot; and the music of the level, the last music trigger in that order.
void SpawnEnemiesAndMusic(const MXLMap& map) {
    for (int iy = 0; iy < map.height; ++iy)
        for (int ix = 0; ix < map.width; ++ix) {
            const _TSTile& cell = map.mapdata[IndexOfCell(map.width, {ix, iy})];
            if (Enemy* e = NewEnemyForCell(cell, ix, iy)) addEnemy(e);
            if (cell.hi == 100) Assets::PlayMusic(cell.lo);
        }
}

constexpr size_t kItemRecord = 9, kDoorRecord = 34, kPickupRecord = 16, kEnemyRecord = 20;

// Reads a count, then hands each record of `size` bytes to `use`; stops at the end of the
// file.
template <typename Use>
void ReadRecords(SaveReader& r, size_t size, Use use) {
    std::vector<unsigned char> record(size);
    for (int32_t n = r.Count(); n > 0; --n) {
        if (!r.Bytes(record.data(), size)) return;
        use(record.data());
    }
}

void WriteItemRecords(SaveWriter& w) {
    const std::vector<tInventoryItem*> none;
    const std::vector<tInventoryItem*>& items = g_tinvent ? g_tinvent->ls_items : none;
    w.I32(static_cast<int32_t>(items.size()));
    for (const tInventoryItem* item : items) {
        w.I32(item->type);
        w.I32(item->stack);
        w.B8(item->canstack);
    }
}

// Each kind comes back by its name and icon; flasks and the bolt runes keep the stack and
// stacking they were saved with (held to what a stack can hold), the other runes and the
// key come back single. A kind outside the table makes nothing; an item the inventory
// refuses (a second one of a name) is freed.
void ReadItemRecords(SaveReader& r) {
    ReadRecords(r, kItemRecord, [](const unsigned char* rec) {
        tInventoryItem* item = MakeItem(RecordI32(rec));
        if (!item) return;
        if (item->type <= RUNE_DARKBOLT) {
            item->stack = std::clamp(RecordI32(rec + 4), 1, tInventory::kMaxStack);
            item->canstack = rec[8] != 0;
        }
        if (!g_tinvent->Add(item)) delete item;
    });
}

void WriteDoorRecords(SaveWriter& w) {
    w.I32(static_cast<int32_t>(list_doors.size()));
    for (const Door_Split* door : list_doors) {
        // The loader makes hidden doors anew from the map: their record holds only the kind,
        // the rest is what a door has when it is made.
        const bool split = door->type == 0;
        w.I32(door->type);
        w.F32(split ? door->x : 0);
        w.F32(split ? door->y : 0);
        w.F32(split ? door->z : 0);
        w.F32(split ? door->lighting : 0.5f);
        w.F32(split ? door->open : 0);
        w.B8(split && door->horizontal);
        w.B8(split && door->activated);
        w.B8(split && door->isOpen);
        w.B8(split && door->checkedLocked);
        w.I32(split ? door->t : 0);
        w.B8(split && door->lockedGold);
        w.B8(split && door->lockedSilver);
    }
}

// Split doors as they were saved. A save made in play holds each where the map puts a
// split door of its kind, with that door's height and light (nothing in play moves or
// relights a door), one door to a cell: any other record is skipped, as is one whose
// opening is not a number. Every door is drawn, and asks for the keyboard when within
// reach, in every frame; one off its point would stand apart from the cells it closes.
void ReadDoorRecords(SaveReader& r, MXLMap& map) {
    std::set<const _TSTile*> taken;
    int dropped = 0;
    ReadRecords(r, kDoorRecord, [&](const unsigned char* rec) {
        if (RecordI32(rec) != 0) return;
        const float x = RecordF32(rec + 4), y = RecordF32(rec + 8), z = RecordF32(rec + 12),
                    lighting = RecordF32(rec + 16), open = RecordF32(rec + 20);
        const bool horizontal = rec[24] != 0;
        const Cell at = CellUnder(x, z);
        const _TSTile* cell = CellAt(map, at);
        const std::optional<DoorPlacement> placed =
            cell ? DoorPlacementForCell(*cell, at.col, at.row) : std::nullopt;
        const bool onTheMap = placed && !placed->hidden && placed->horizontal == horizontal &&
                              placed->x == x && placed->y == y && placed->z == z &&
                              placed->lighting == lighting;
        if (!onTheMap || !std::isfinite(open) || !taken.insert(cell).second) {
            ++dropped;
            return;
        }
        auto* door = new Door_Split(x, y, z);
        door->lighting = lighting;
        door->open = std::clamp(open, 0.0f, 0.9f);
        door->horizontal = horizontal;
        door->activated = rec[25] != 0;
        door->isOpen = rec[26] != 0;
        door->checkedLocked = rec[27] != 0;
        door->t = RecordI32(rec + 28);
        door->lockedGold = rec[32] != 0;
        door->lockedSilver = rec[33] != 0;
        list_doors.push_back(door);
    });
    if (dropped > 0)
        std::printf("[WARNING] save.dat: %d door records that match no split door of the map "
                    "were skipped\n",
                    dropped);
}

// The hidden doors, closed, from the map's cells in the level builder's scan order.
void SpawnHiddenDoors(const MXLMap& map) {
    for (int iy = 0; iy < map.height; ++iy)
        for (int ix = 0; ix < map.width; ++ix) {
            const _TSTile& cell = map.mapdata[IndexOfCell(map.width, {ix, iy})];
            if (cell.hi == 7 || cell.hi == 8) list_doors.push_back(NewDoorForCell(cell, ix, iy));
        }
}

void WritePickupRecords(SaveWriter& w) {
    const std::vector<t_pickup*> none;
    const std::vector<t_pickup*>& pickups = g_tpickups ? g_tpickups->ls_p : none;
    w.I32(static_cast<int32_t>(pickups.size()));
    for (const t_pickup* p : pickups) {
        w.F32(p->pos.x);
        w.F32(p->pos.y);
        w.F32(p->pos.z);
        w.I32(p->type);
    }
}

// A code outside the pickup table, or a position that is not finite, makes nothing.
void ReadPickupRecords(SaveReader& r) {
    ReadRecords(r, kPickupRecord, [](const unsigned char* rec) {
        const MXVector pos(RecordF32(rec), RecordF32(rec + 4), RecordF32(rec + 8));
        if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z)) return;
        if (Pickup* p = MakePickup(pos, RecordI32(rec + 12))) g_tpickups->Add(p);
    });
}

void WriteEnemyRecords(SaveWriter& w) {
    w.I32(g_ecount);
    for (int i = 0; i < g_ecount; ++i) {
        const Enemy& e = *g_elist[i];
        w.F32(e.pos.x);
        w.F32(e.pos.y);
        w.F32(e.pos.z);
        w.I32(e.hp);
        w.I32(e.spr->CurrentIndex());
    }
}

// Each enemy takes the record of its slot; one whose record is missing keeps the values
// of its construction. A position off the map (or not a number) leaves the enemy on its
// spawn cell and a frame beyond the shown strip is held to it: the enemies' sight scans,
// steps and texture rectangles rely on both. An enemy saved dead comes back with the
// loaded-dead marker.
void ReadEnemyRecords(SaveReader& r, const MXLMap& map) {
    r.Count();  // the records follow the enemies that the map spawned, not this count
    for (int i = 0; i < g_ecount; ++i) {
        unsigned char rec[kEnemyRecord];
        if (!r.Bytes(rec, sizeof rec)) return;
        Enemy& e = *g_elist[i];
        const MXVector pos(RecordF32(rec), RecordF32(rec + 4), RecordF32(rec + 8));
        if (std::isfinite(pos.y) && pos.x >= 0 && pos.x <= map.width && pos.z >= 0 &&
            pos.z <= map.height)
            e.pos = pos;
        e.hp = RecordI32(rec + 12);
        if (e.hp <= 0) e.hp = kLoadedDead;
        e.spr->SetFrame(std::clamp(RecordI32(rec + 16), 0, e.spr->Images() - 1));
        std::printf("Enemy data: %.2f,%.2f,%.2f : %d : %d\n", e.pos.x, e.pos.y, e.pos.z, e.hp,
                    e.spr->CurrentIndex());
    }
}

void ReportEnemiesDeleted() {
    for (int i = 0; i < g_ecount; ++i)
        if (g_elist[i]) std::printf("Calling delete on enemy %d\n", i);
}

// Reports the failure (standard error and "Exception.log") and carries on.
void Report(const std::string& message) {
    try {
        Exception::ThrowFresh(message);
    } catch (const Exception&) {
    }
}

}  // namespace

// The bytes of a save with `doors` door and `pickups` pickup records: the magic, the level
// index and the player block; a bag of one entry to each item kind; every slot of the
// enemy list; and the four counts.
constexpr uint64_t SaveBytes(uint64_t doors, uint64_t pickups) {
    return sizeof kMagic + 4 + PlayerBlockBytes() + 4 + kItemRecord * tInventory::kMaxEntries +
           4 + kDoorRecord * doors + 4 + kPickupRecord * pickups + 4 +
           kEnemyRecord * kEnemySlots;
}

// What a game on any map can save: a door and a pickup on every cell of the largest map a
// map file may describe. Some 800 MiB: it is checked as the file is opened, before its
// level is known.
constexpr uint64_t kMaxMapCells = uint64_t(MXLMap::MaxSide) * MXLMap::MaxSide;
constexpr uint64_t kMaxSaveBytes = SaveBytes(kMaxMapCells, kMaxMapCells);

uint64_t MostBytesOfASave(const MXLMap& map) {
    // A door record for every cell that holds a door code; a pickup record for every
    // pickup and every aberrant, which may drop the key. Nothing else makes either in play.
    uint64_t doors = 0, pickups = 0;
    for (int iy = 0; iy < map.height; ++iy)
        for (int ix = 0; ix < map.width; ++ix) {
            const _TSTile& cell = map.mapdata[IndexOfCell(map.width, {ix, iy})];
            if (DoorPlacementForCell(cell, ix, iy)) ++doors;
            if (PickupImage(cell.o) || cell.o == 17) ++pickups;
        }
    return SaveBytes(doors, pickups);
}

bool SaveGameManager::Game_Load(int /*saveslot: there is one file*/, MXLMap& map,
                                tPlayer& player) {
    // Only a plain file: a folder or a pipe by that name would fail or block the read. A
    // file larger than any game can save is refused before a count in it is read, so that
    // no count keeps a load going through gigabytes.
    std::string why;
    uint64_t size = 0;
    FilePtr f = OpenRegularFileUpTo(kSaveFile, "rb", kMaxSaveBytes, size, why);
    if (!f) {
        Report("[IO ERROR] Couldn't open save.dat for reading (" + why +
               "). Ignoring request to load game");
        return false;
    }
    SaveReader r(f.get(), size);
    char magic[sizeof kMagic];
    if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
        Report("[IO ERROR] File save.dat not recognized.");
        return false;
    }

    // The stored index is kept even when it lies outside the level table (level 0's map
    // is loaded then), so the next save writes it again.
    int32_t level = current_map_index;
    r.I32(level);
    const std::string levelFile = Assets::GetLevel(level);
    // A file larger than a game of its level can save is refused before a record is read:
    // every count then stays within what the level can hold.
    uint64_t most = 0;
    {
        MXLMap saved;
        saved.Load(levelFile);
        most = MostBytesOfASave(saved);
    }
    if (size > most) {
        Report("[IO ERROR] Couldn't open save.dat for reading (it holds " +
               std::to_string(size) + " bytes, more than the " + std::to_string(most) +
               " that a game of its level can save). Ignoring request to load game");
        return false;
    }
    current_map_index = level;
    map.Load(levelFile);
    map.isLoaded = true;  // built here, not by the level builder

    // An empty bag (the same object: text queued with its count font may still be drawn),
    // and none of the things of the level played before.
    if (g_tinvent)
        g_tinvent->Clear();
    else
        g_tinvent = new tInventory;
    ReportEnemiesDeleted();
    ClearLevelThings();

    ReadPlayerBlock(r, player);
    ReadItemRecords(r);
    ReadDoorRecords(r, map);
    SpawnHiddenDoors(map);
    ReadPickupRecords(r);
    SpawnEnemiesAndMusic(map);
    ReadEnemyRecords(r, map);
    return true;
}

bool SaveGameManager::Game_Save(int /*saveslot: there is one file*/, int level_index,
                                const tPlayer& player) {
    SaveWriter w;
    w.Bytes(kMagic, sizeof kMagic);
    w.I32(level_index);
    WritePlayerBlock(w, player);
    WriteItemRecords(w);
    WriteDoorRecords(w);
    WritePickupRecords(w);
    WriteEnemyRecords(w);

    std::string why;
    switch (ReplaceFile(kSaveFile, w.Data(), ReplaceWhat::Anything, why)) {
        case WriteResult::Written:
            return true;
        case WriteResult::WrittenUnsynced:
            std::printf("[WARNING] save.dat is saved, but the save may not outlive a crash (%s)\n",
                        why.c_str());
            return true;
        case WriteResult::CannotOpen:
            Report("[IO ERROR] Couldn't open save.dat for writing (a new file beside it cannot "
                   "be made: " + why + "). Ignoring request to save game");
            return false;
        case WriteResult::CannotWrite:
            break;
    }
    Report("[IO ERROR] Couldn't write save.dat (" + why +
           "). The saved game is left as it was. Ignoring request to save game");
    return false;
}
