// The settings file reader: any text reads over the defaults without a fault.
#include <cstdint>

#include "fuzz_support.h"
#include "shell/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    t_Config config;
    config.Load(FuzzInputFile(data, size).c_str());
    return 0;
}
