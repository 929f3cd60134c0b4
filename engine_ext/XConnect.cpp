// Opening an X display can fail for a moment while a busy server has no room for one
// more connection (the connect answers EAGAIN or is reset). The multimedia library ends
// the program when its own open fails, so every open in the process goes through this
// wrapper, which tries again briefly in exactly those two cases.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

extern "C" Display* XOpenDisplay(const char* name) {
    using OpenFn = Display* (*)(const char*);
    static const OpenFn realOpen = reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    for (int attempt = 0; attempt < 60; ++attempt) {
        errno = 0;
        if (Display* dpy = realOpen(name)) return dpy;
        const int error = errno;
        if (error != EAGAIN && error != ECONNRESET) break;
        if (attempt == 59) std::fprintf(stderr, "X server busy: %s\n", std::strerror(error));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}
