// sfxgen <folder> <name>...: writes <folder>/<name>.wav for each named sound effect.
#include <cstdio>
#include <exception>
#include <string>

#include "tools/sfxgen/synth.h"

// Renders each effect named after the folder argument and writes it there as a WAV file; an
// unknown name or a write failure stops with status 1, leaving files already written.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: sfxgen <folder> <name>...\n");
        return 2;
    }
    try {
        for (int i = 2; i < argc; ++i) {
            const sfx::Effect* effect = nullptr;
            // With duplicate names the last matching effect wins, since the loop never breaks.
            for (const sfx::Effect& e : sfx::GameEffects())
                if (e.name == argv[i]) effect = &e;
            if (!effect) {
                std::fprintf(stderr, "sfxgen: no sound effect named '%s'\n", argv[i]);
                return 1;
            }
            sfx::WriteWav(std::string(argv[1]) + "/" + argv[i] + ".wav", sfx::Render(*effect));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sfxgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
