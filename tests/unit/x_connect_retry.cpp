// The X server under the unit tests is shared by every test process that ctest runs at
// once. Xvfb (and Xorg) 21.1 drops a new connection that it takes in together with the
// hang-up of another client, which happens whenever a loaded machine keeps the server
// from running for a moment while test processes end and begin: the client sees its
// connection closed (EAGAIN or ECONNRESET). The multimedia library ends the process when
// its own open fails, so every open in this test program goes through this wrapper, which
// tries again briefly in exactly those two cases. The game itself carries no such wrapper.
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
