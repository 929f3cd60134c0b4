// loud_wav <file>: writes a sound seed too large to keep in corpus/: 100000 samples at full
// scale, all of one sign, so that adding them up overflows an int.
#include <cstdio>

#include "audio_fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: loud_wav <file>\n");
        return 2;
    }
    std::string samples;
    for (int i = 0; i < 100000; ++i) samples += "\xFF\x7F";  // 32767
    WriteFile(argv[1], audio_fixtures::Wav(1, 1, 22050, 16, samples));
    return 0;
}
