#pragma once
#include <cstdint>
#include <cstdio>
#include <list>
#include <string>

#include "talmoor/Object.h"
#include "talmoor/engine/Rect.h"

class SectorEffect;
class Tileset;

// One map cell: seven 32-bit values, in the order they have in a map file.
struct _TSTile {
    int32_t t = -1;   // image index of the cell's boxes; -1 none
    int32_t l = 5;    // light in tenths
    int32_t e = 32;   // elevation; the floor lies at e - 32
    int32_t o = -1;   // object code for the level builder
    int32_t hi = 0;   // door kind, trigger kind or teleporter row
    int32_t lo = 0;   // the cell's parameter
    int32_t col = 0;  // cell kind
};
typedef _TSTile STile;

// The level grid: the cells of the current level, a light colour per cell, the flag
// that the level still has to be built, and the walking and projectile collision tests.
// Loaded from a map file: "GRV", label length, label, width, height, value count, then
// seven little-endian 32-bit values per cell, row by row.
class MXLMap : public Object {
   public:
    static Rect ClipPlane;

    _TSTile* mapdata = nullptr;  // width x height cells, row-major
    float* light_r = nullptr;
    float* light_g = nullptr;
    float* light_b = nullptr;
    std::list<SectorEffect*> effectors;  // trigger regions; not owned
    bool isLoaded = false;
    // Raised by every Load and by a restart after death: the level builder tells a new
    // request to build from the one whose fade it is still running.
    uint32_t buildRequest = 0;
    // Shared by no other load of any map in this run: what is worked out once from the
    // cells of a load is kept under it.
    uint64_t loadSerial = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string mapName;
    int32_t numtiles = 0;
    std::string mapLabel = "Unknown";
    std::string tsetLabel = "Unknown";
    Tileset* myTileset = nullptr;  // its tile size is the size of one cell in map pixels

    // Largest width or height a map file may give.
    static const int32_t MaxSide = 4096;
    // A cell's elevation is held within this many units either way of 0 when it is loaded:
    // far beyond any level (floors lie from -32 to 32), and far enough from the limits of
    // an int that the heights worked out from it (e - 32 and the like) cannot overflow.
    static constexpr int32_t MaxElevation = 100000;

    MXLMap() = default;
    MXLMap(const MXLMap&) = delete;
    MXLMap& operator=(const MXLMap&) = delete;
    ~MXLMap();

    // Replaces the grid with the map file. Throws Exception (and leaves the map empty)
    // when the file cannot be opened, lacks the "GRV" magic or is malformed.
    void Load(const std::string& filename);

    // Walking test at a position in map pixels: false where the cell blocks walking.
    bool place_free(int32_t x, int32_t y) const;
    // Projectile test at a position in map pixels: false where the cell stops shots.
    bool place_free_ni(int32_t x, int32_t y) const;

    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    // The lo field of the cell at column x, row y; 0 outside the grid.
    int32_t GetCode(int32_t x, int32_t y) const;
    void Draw();
    // Folds a cell index into 0 .. numtiles - 1 (left alone on an empty map).
    void clamp(int32_t& i) const;

    // Exactly len bytes as text, ending at the first zero byte; stops early at the file end.
    static std::string ReadString(FILE* fp, int32_t len);
    // Four bytes as a little-endian signed integer; missing bytes read as zero.
    static int32_t ReadWord(FILE* fp);
    static unsigned char ReadByte(FILE* fp);

    // Trigger-region hooks: a map file carries no regions, so loading and writing do nothing.
    void LoadEffectors();
    void WriteEffectors();
    // Tells every region the player's cell (column px, row py) and whether use was pressed.
    void UpdateEffectors(int32_t px, int32_t py, bool use);

   private:
    void Release();
    // Cell index of a position in map pixels, or -1 outside the grid.
    int64_t CellAt(int32_t x, int32_t y) const;
};
