// frame_clock: notes the time of every frame a program presents, to measure the real game
// from outside. Preload it and name the file to write:
//   LD_PRELOAD=/path/libframe_clock.so FRAME_CLOCK=frames.txt ./vardrun
// Each presented frame appends one line: the monotonic clock in milliseconds.
#include <GL/glx.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    using Swap = void (*)(Display*, GLXDrawable);
    static const Swap next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    static FILE* out = [] {
        const char* path = std::getenv("FRAME_CLOCK");
        return path ? std::fopen(path, "w") : nullptr;
    }();
    next(display, drawable);
    if (!out) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(out, "%.3f\n", now.tv_sec * 1e3 + now.tv_nsec / 1e6);
    std::fflush(out);
}
