#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class MXLMap;
class tPlayer;

// The bytes of a save file as they are put together: little-endian, no padding.
class SaveWriter {
public:
    void I32(int32_t v);
    void F32(float v);
    void B8(bool v);
    void Bytes(const void* data, size_t n);
    const std::vector<unsigned char>& Data() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

// Little-endian reads from a file that may be damaged or hostile. Every read checks what
// is left of the file first: a read that would run past the end fills nothing and ends
// the reader, so every later read fails at once (a count larger than the file cannot
// keep a loop of reads going).
class SaveReader {
public:
    // Reads from the current position of `f` (not owned) up to `size` bytes further.
    SaveReader(FILE* f, uint64_t size) : f_(f), left_(size) {}

    bool Bytes(void* out, size_t n);
    bool I32(int32_t& v);
    bool F32(float& v);
    // Any byte other than 0 reads as true.
    bool B8(bool& v);
    // A record count: 0 when it cannot be read or is below 1.
    int32_t Count();
    bool Ended() const { return ended_; }

private:
    FILE* f_;
    uint64_t left_;
    bool ended_ = false;
};

// Little-endian values inside a record that has been read whole.
int32_t RecordI32(const unsigned char* p);
float RecordF32(const unsigned char* p);

// The most bytes a save.dat may hold, what a game in play on any map can save; a larger
// file is refused before any of it is read.
extern const uint64_t kMaxSaveBytes;
// The most bytes a game on `map` can save: a larger save of its level is refused before a
// record is read.
uint64_t MostBytesOfASave(const MXLMap& map);

// The one saved game, "save.dat" in the working directory: the magic "SGM", the level
// index, the player block, then the item, door, pickup and enemy records, each run led
// by its count. Failures are reported (standard error and "Exception.log") and the
// request returns false; the caller then says so on the status line.
class SaveGameManager {
public:
    SaveGameManager() = delete;

    // Loads the saved level and marks it built, replaces the projectiles, restores the
    // player block and starts the level's music. A file that cannot be opened, is larger
    // than kMaxSaveBytes, does not begin with "SGM" or is larger than a game of its level
    // can save (MostBytesOfASave) changes nothing. A file that ends early loads what is
    // there.
    static bool Game_Load(int saveslot, MXLMap& map, tPlayer& player);
    // Replaces "save.dat" whole, or leaves the old one as it was.
    static bool Game_Save(int saveslot, int level_index, const tPlayer& player);
};
