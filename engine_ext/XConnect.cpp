// Opening an X display can fail for a moment while a busy server has no room for one
// more connection (the connect answers EAGAIN or is reset). The multimedia library ends
// the program when its own open fails, so every open in the process goes through this
// wrapper, which tries again briefly in exactly those two cases.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cerrno>
#include <thread>

extern "C" Display* XOpenDisplay(const char* name) {
    using OpenFn = Display* (*)(const char*);
    static const OpenFn realOpen = reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    Display* dpy = nullptr;
    for (int attempt = 0; attempt < 40; ++attempt) {
        errno = 0;
        dpy = realOpen(name);
        if (dpy || (errno != EAGAIN && errno != ECONNRESET)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return dpy;
}
