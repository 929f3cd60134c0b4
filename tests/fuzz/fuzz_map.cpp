// The map file reader: any bytes are loaded or refused with an error, never read past.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "talmoor/Exception.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/MXLMap.h"

// Every byte is read, so that a read past an end shows.
volatile int64_t touched;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    // The map's tileset needs "terrain"; an empty image will do. The registry is emptied
    // before the leak check at exit, as the game's shut-down empties it.
    static const bool terrain = (Assets::AddImage("none.png", "terrain"),
                                 std::atexit([] { Assets::Destroy(); }), true);
    static_cast<void>(terrain);
    MXLMap map;
    try {
        map.Load(FuzzInputFile(data, size));
    } catch (const Exception&) {
        return 0;
    }
    // Every cell the other parts index by column and row is there.
    int64_t sum = 0;
    for (int32_t y = 0; y < map.height; ++y)
        for (int32_t x = 0; x < map.width; ++x) sum += map.mapdata[x + y * map.width].col;
    for (int32_t i = 0; i < map.numtiles; ++i) sum += static_cast<int64_t>(map.light_r[i]);
    touched = sum;
    return 0;
}
