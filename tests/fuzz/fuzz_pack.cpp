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
    unsigned sum = 0;
    for (const std::string& name : pack.nt_names) {
        const uint32_t length = pack.GetLength(name);
        const unsigned char* entry = pack.GetDataPtr(name);
        if (length > size) std::abort();
        for (uint32_t i = 0; i < length; ++i) sum += entry[i];
    }
    touched = sum;
    return 0;
}
