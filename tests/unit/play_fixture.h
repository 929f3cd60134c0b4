#pragma once
// Shared pieces of the play tests: tiny maps written as map files, and the
// images a player needs registered.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/door_split.h"
#include "game/input.h"
#include "game/inventory.h"
#include "game/item/pickup.h"
#include "game/projectiles.h"
#include "shell/shell.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"
#include "test_util.h"

// Removes the image registered under `ident`, if any.
inline void RemoveImage(const std::string& ident) {
    auto it = std::find(Assets::nt_images.begin(), Assets::nt_images.end(), ident);
    if (it == Assets::nt_images.end()) return;
    const auto at = it - Assets::nt_images.begin();
    Assets::decodedBytes -= Assets::DecodedBytes(*Assets::ls_images[at]);
    delete Assets::ls_images[at];
    Assets::ls_images.erase(Assets::ls_images.begin() + at);
    Assets::nt_images.erase(it);
}

// Registers images under these identifiers, unless already there, for the lifetime of the
// object. The files do not exist, so they are empty images, which is all the logic needs.
class ScopedImages {
public:
    explicit ScopedImages(const std::vector<std::string>& idents) {
        TempDir dir;  // keeps the registry's log entries out of the test folder
        ScopedChdir cd(dir.path());
        for (const std::string& id : idents)
            if (std::find(Assets::nt_images.begin(), Assets::nt_images.end(), id) ==
                Assets::nt_images.end()) {
                Assets::AddImage("missing-" + id + ".png", id);
                added_.push_back(id);
            }
    }
    ~ScopedImages() {
        for (const std::string& id : added_) RemoveImage(id);
    }
    ScopedImages(const ScopedImages&) = delete;
    ScopedImages& operator=(const ScopedImages&) = delete;

private:
    std::vector<std::string> added_;
};

// As the first member of a fixture: the images are there before a player member is made.
struct PlayerImages : ScopedImages {
    PlayerImages()
        : ScopedImages({"FistL", "FistR", "Sword", "Staff", "StaffFire", "font_sylfaen",
                        "terrain"}) {}
};

// The status line lives in the engine: tests that read it make one for their own lifetime.
class ScopedEngine {
public:
    ScopedEngine() {
        ScopedChdir cd(dir_.path());  // the font's log entry
        engine_ = new Engine();
    }
    ~ScopedEngine() {
        delete engine_;
        RemoveImage("font game");
    }
    ScopedEngine(const ScopedEngine&) = delete;
    ScopedEngine& operator=(const ScopedEngine&) = delete;
    Engine& operator*() { return *engine_; }

private:
    TempDir dir_;
    Engine* engine_;
};

// The pictures of pickups, items, bolts, doors and the inventory's count font.
inline std::vector<std::string> ThingImageNames() {
    return {"SPR_FLASK_HP",     "SPR_FLASK_MP",         "SPR_BOOST_ATKSPEED", "SPR_BOOST_ATK",
            "SPR_BOOST_DEF",    "SPR_BOTTLE_HP",        "SPR_BOTTLE_MP",      "SPR_RUNE_ICEBOLT",
            "SPR_RUNE_DARKBOLT", "SPR_RUNE_HEALING",    "SPR_RUNE_QUICKSILVER",
            "SPR_RUNE_IRONSKIN", "SPR_GOLDKEY",         "SHOT_PLAYER_ICEBOLT",
            "SHOT_PLAYER_DARKBOLT", "DOOR_SPLIT1",      "font_display"};
}

// As the first member of a fixture: the images are there before the members that need them.
struct ThingImages : ScopedImages {
    ThingImages() : ScopedImages(ThingImageNames()) {}
};

// Fresh, empty projectile and pickup lists, inventory and door list for one test; the
// ones that were there come back afterwards.
class ScopedWorld {
public:
    ScopedWorld()
        : projectiles_(g_tprojectiles), pickups_(g_tpickups), inventory_(g_tinvent) {
        g_tprojectiles = new tProjectiles;
        g_tpickups = new tPickups;
        g_tinvent = new tInventory;
        doors_.swap(list_doors);
    }
    ~ScopedWorld() {
        delete g_tprojectiles;
        delete g_tpickups;
        delete g_tinvent;
        for (Door_Split* door : list_doors) delete door;
        g_tprojectiles = projectiles_;
        g_tpickups = pickups_;
        g_tinvent = inventory_;
        list_doors.swap(doors_);
    }
    ScopedWorld(const ScopedWorld&) = delete;
    ScopedWorld& operator=(const ScopedWorld&) = delete;

private:
    ThingImages images_;  // first: it outlives the things
    tProjectiles* projectiles_;
    tPickups* pickups_;
    tInventory* inventory_;
    std::vector<Door_Split*> doors_;
};

// A window of the test's own, for tests that draw: the registry is emptied first, since
// every engine registers its font anew. The test deletes it and empties the registry again
// when done.
inline Engine* FreshEngine() {
    delete Engine::g_engine;
    Assets::Destroy();
    return new Engine(640, 480, false);
}

// A grid drawn in characters, one string per row:
//   '.' floor, '#' wall, '~' water, '^' lava, '|' glass, 'L' ledge, 'X' level exit,
//   'T' teleporter, 'D' closed door; every cell has elevation 32 (floor at 0).
struct GridMap {
    int width = 0, height = 0;
    std::vector<_TSTile> cells;

    explicit GridMap(const std::vector<std::string>& rows) {
        height = static_cast<int>(rows.size());
        width = static_cast<int>(rows[0].size());
        for (const std::string& row : rows)
            for (char c : row) {
                _TSTile t;
                t.t = 1;
                switch (c) {
                case '#': t.col = 1; break;
                case '~': t.col = 3; break;
                case '^': t.col = 4; break;
                case '|': t.col = 17; break;
                case 'L': t.col = 6; break;
                case 'X': t.col = 10; break;
                case 'T': t.col = 11; break;
                case 'D': t.col = 2; break;
                default: t.col = 0; break;
                }
                cells.push_back(t);
            }
    }

    _TSTile& at(int col, int row) { return cells[row * width + col]; }

    // The map file: "GRV", label, size, value count, seven little-endian words per cell.
    void Write(const std::string& path) const {
        std::string bytes = "GRV";
        auto word = [&bytes](int32_t v) {
            for (int k = 0; k < 4; ++k) bytes += static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xff);
        };
        word(4);
        bytes += "test";
        word(width);
        word(height);
        word(width * height * 7);
        for (const _TSTile& t : cells)
            for (int32_t v : {t.t, t.l, t.e, t.o, t.hi, t.lo, t.col}) word(v);
        WriteFile(path, bytes);
    }

    // Writes the map into `dir` under `name` and loads it into `map`; "terrain" must be
    // registered.
    std::string LoadInto(MXLMap& map, const TempDir& dir, const std::string& name) const {
        const std::string path = dir.file(name);
        Write(path);
        map.Load(path);
        return path;
    }
};

// Replaces the asset list's level table for one test.
class ScopedLevels {
public:
    explicit ScopedLevels(std::vector<std::string> levels) : old_(Assets::nt_levels) {
        Assets::nt_levels = std::move(levels);
    }
    ~ScopedLevels() { Assets::nt_levels = old_; }

private:
    std::vector<std::string> old_;
};

// The status line as the next message finds it: empty and open to any message.
inline void ClearStatusLine(Engine& engine) {
    engine.st_message.clear();
    engine.st_lifetime = 0;
    engine.st_swapout = true;
}
