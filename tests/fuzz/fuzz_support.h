#pragma once
// Shared set-up of the fuzz targets. Each target is one file fuzz_<name>.cpp defining
// LLVMFuzzerTestOneInput (and, when it needs one, a set-up called from FuzzSetUp's caller);
// its seeds are in corpus/<name>/. The same file builds into a libFuzzer target (the
// VARDRUN_FUZZ build, clang) and into a replay program that runs the corpus once (every
// test build, a ctest test).
#include <cstddef>
#include <cstdint>
#include <string>

// Moves the process into a private working folder, with the silent audio back end and no
// display unless asked for (a target that starts the game needs one): millions of inputs
// must not fill a disk or open windows.
void FuzzSetUp(bool display = false);

// Writes one input to the file `name` of the working folder (the loaders read files by
// name) and returns its name. The game's logs ("Exception.log", "game.log"), where the
// loaders report every refusal, start anew with each input.
std::string FuzzInputFile(const uint8_t* data, std::size_t size, const char* name = "input");
