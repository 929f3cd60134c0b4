// Process-wide settings of the unit-test binary, so that it behaves the same from
// ctest, from the test script and when started by hand.
#include <cstdlib>

// Objects the game keeps until exit by design (the engine's default font, the enemy
// list) would otherwise be reported as leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
// Without a sound card OpenAL must use its null back end, unless the caller chose one.
const int kAudioBackEnd = setenv("ALSOFT_DRIVERS", "null", 0);
}  // namespace
