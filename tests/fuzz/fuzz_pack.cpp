// The pack archive reader: every entry it keeps lies inside the data it read.
#include <cstdint>
#include <cstdlib>

#include "engine_ext/mpk2.h"
#include "fuzz_support.h"

// Every byte is read, so that a read past an end shows.
volatile unsigned touched;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    MPK2 pack;
    pack.LoadMPK(FuzzInputFile(data, size));
    // Every entry lies inside the data block, and its name finds it or an entry before it
    // of the same name.
    unsigned sum = 0;
    uint64_t total = 0;
    for (std::size_t i = 0; i < pack.Count(); ++i) {
        const MPK2::Entry entry = pack.At(i);
        if (entry.offset != total) std::abort();
        total += entry.size;
        if (total > size) std::abort();
        const std::string name(entry.name);
        if (pack.GetDataPtr(name) > pack.data.get() + entry.offset) std::abort();
        for (uint32_t b = 0; b < entry.size; ++b) sum += pack.data[entry.offset + b];
    }
    touched = sum;
    return 0;
}
