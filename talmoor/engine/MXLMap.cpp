/*
 * Reads the level grid from a map file and answers per-cell questions about it. Load raises the
 * build request, takes a fresh load serial and releases the old grid. It then checks the magic and
 * every count against the bytes left before it allocates the cell and light arrays, and any
 * failure after opening throws with the map released. The collision tests turn a pixel position
 * into a cell through the tileset's tile size and read the cell's col field; positions off the
 * grid count as free.
 */
#include "talmoor/engine/MXLMap.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

#include "engine_ext/SectorEffect.h"
#include "talmoor/Exception.h"
#include "talmoor/FilePtr.h"
#include "talmoor/engine/Sprite.h"

Rect MXLMap::ClipPlane(0, 0, 640, 480);

namespace {
const int32_t kValuesPerCell = 7;
// Seven 4-byte values, so each cell takes 28 bytes of the file.
const int64_t kCellBytes = 4 * kValuesPerCell;

// Restores the read position, so it can be called partway through reading.
int64_t fileSize(FILE* f) {
    long here = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return size;
}
}  // namespace

MXLMap::~MXLMap() { Release(); }

// Resets every field to the empty state. Deleting null pointers does nothing, so running it twice
// in a row, as reject does after Load's own Release, is harmless.
void MXLMap::Release() {
    delete[] mapdata;
    delete[] light_r;
    delete[] light_g;
    delete[] light_b;
    delete myTileset;
    mapdata = nullptr;
    light_r = light_g = light_b = nullptr;
    myTileset = nullptr;
    width = height = 0;
    numtiles = 0;
    isLoaded = false;
    mapLabel = "Unknown";
    tsetLabel = "Unknown";
}

void MXLMap::Load(const std::string& filename) {
    // One counter shared by every map. Both numbers are raised before any check, so even a load
    // that fails takes a new serial and request.
    static uint64_t loads = 0;
    ++buildRequest;
    loadSerial = ++loads;
    // Released before opening, so a load that throws leaves the map empty rather than holding the
    // previous grid.
    Release();

    std::string why;
    FilePtr file = OpenRegularFile(filename, "rb", why);
    if (!file) throw Exception(this, "Unable to load '" + filename + "' (" + why + ")...");
    FILE* fp = file.get();
    mapName = filename;

    if (ReadString(fp, 3) != "GRV")
        throw Exception(this, "GRV header missing from '" + filename + "'!");

    myTileset = new Tileset("terrain");
    myTileset->Setup(16, 16);

    // Every count is checked against the bytes the file holds before it is used, so a
    // damaged file never makes the reader run past its end or allocate more than it holds.
    int64_t left = fileSize(fp) - 3;
    // reject releases before throwing, so the tileset made above is freed as well.
    auto reject = [&](const std::string& why) {
        Release();
        throw Exception(this, "Map file '" + filename + "' is malformed: " + why + "!");
    };

    if (left < 4) reject("it ends before the label");
    int32_t labelLength = ReadWord(fp);
    left -= 4;
    if (labelLength < 0) reject("negative label length " + std::to_string(labelLength));
    if (labelLength > left) reject("the label runs past the end of the file");
    ReadString(fp, labelLength);
    left -= labelLength;

    if (left < 12) reject("it ends before the map size");
    int32_t w = ReadWord(fp);
    int32_t h = ReadWord(fp);
    int32_t values = ReadWord(fp);
    left -= 12;
    std::string size = std::to_string(w) + "x" + std::to_string(h);
    if (w < 1 || h < 1 || w > MaxSide || h > MaxSide)
        reject("width and height must lie between 1 and " + std::to_string(MaxSide) + ", not " +
               size);
    if (values < 0) reject("negative value count " + std::to_string(values));
    // Integer division drops a remainder, so a 2 by 3 map accepts any value count from 42 to 48.
    int64_t cells = values / kValuesPerCell;
    if (cells != int64_t(w) * h)
        reject("value count " + std::to_string(values) + " does not describe " + size + " cells");
    // cells is at most 4096 * 4096, so cells * 28 fits in int64_t; all 28 bytes of every cell must
    // be present.
    if (cells * kCellBytes > left) reject("it ends inside the cell table");

    width = w;
    height = h;
    numtiles = int32_t(cells);
    std::cout << "Map Dimensions: " << width << "x" << height << std::endl;

    mapdata = new _TSTile[numtiles];
    light_r = new float[numtiles];
    light_g = new float[numtiles];
    light_b = new float[numtiles];
    for (int32_t i = 0; i < numtiles; ++i) {
        _TSTile& c = mapdata[i];
        c.t = ReadWord(fp);
        c.l = ReadWord(fp);
        c.e = std::clamp(ReadWord(fp), -MaxElevation, MaxElevation);
        c.o = ReadWord(fp);
        c.hi = ReadWord(fp);
        c.lo = ReadWord(fp);
        c.col = ReadWord(fp);
        // All three channels start at the cell's light in tenths: an l of 5 gives 0.5 grey.
        light_b[i] = light_g[i] = light_r[i] = float(c.l) / 10.0f;
    }
    file.reset();
    LoadEffectors();
}

int64_t MXLMap::CellAt(int32_t x, int32_t y) const {
    if (!myTileset || numtiles == 0) return -1;
    // Example with 16 by 16 tiles on a 10-wide map: (40, 35) gives column 2 and row 2, which is
    // cell 22.
    int64_t tx = x / myTileset->GetTileWidth();
    int64_t ty = y / myTileset->GetTileHeight();
    // The column is not checked against the width: it runs on into the neighbouring rows.
    int64_t tt = tx + ty * width;
    if (tt < 0 || tt > numtiles - 1) return -1;
    return tt;
}

bool MXLMap::place_free(int32_t x, int32_t y) const {
    int64_t tt = CellAt(x, y);
    if (tt < 0) return true;
    int32_t col = mapdata[tt].col;
    // Cell kinds 1, 2, 6 and 17 block walking; every other kind is free.
    return !(col == 1 || col == 2 || col == 6 || col == 17);
}

bool MXLMap::place_free_ni(int32_t x, int32_t y) const {
    int64_t tt = CellAt(x, y);
    if (tt < 0) return true;
    const _TSTile& c = mapdata[tt];
    // Kinds 1 and 6 always stop shots, and kind 2 stops them only when hi is 5 or 6. Kind 17
    // blocks walking but lets shots pass.
    if (c.col == 1 || c.col == 6) return false;
    return !(c.col == 2 && (c.hi == 5 || c.hi == 6));
}

int32_t MXLMap::GetCode(int32_t x, int32_t y) const {
    // Takes cell coordinates, not pixels, and checks each one against the grid.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return mapdata[x + y * width].lo;
}

void MXLMap::Draw() {}

void MXLMap::clamp(int32_t& i) const {
    if (numtiles <= 0) return;
    int64_t v = i;
    // Example with 10 cells: 23 becomes 3 and -3 becomes 7, while -10 becomes 10 and is then
    // capped to 9.
    if (v > numtiles - 1) v %= numtiles;
    if (v < 0) v = numtiles - (-v % numtiles);
    if (v > numtiles - 1) v = numtiles - 1;
    i = int32_t(v);
}

std::string MXLMap::ReadString(FILE* fp, int32_t len) {
    std::string text;
    for (int32_t i = 0; i < len; ++i) {
        int ch = std::fgetc(fp);
        if (ch == EOF) break;
        text += char(ch);
    }
    return text.substr(0, text.find('\0'));
}

int32_t MXLMap::ReadWord(FILE* fp) {
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k) {
        int ch = std::fgetc(fp);
        if (ch == EOF) ch = 0;
        // Byte k fills bits 8k to 8k + 7, least significant first: the bytes 01 02 00 00 read as
        // 513.
        u |= uint32_t(ch) << (8 * k);
    }
    return int32_t(u);
}

unsigned char MXLMap::ReadByte(FILE* fp) {
    int ch = std::fgetc(fp);
    return ch == EOF ? 0 : static_cast<unsigned char>(ch);
}

void MXLMap::LoadEffectors() {}

void MXLMap::WriteEffectors() {}

void MXLMap::UpdateEffectors(int32_t px, int32_t py, bool use) {
    // Each region is handed this map, so it can consult the cells.
    for (SectorEffect* region : effectors) region->Update(px, py, use, *this);
}
