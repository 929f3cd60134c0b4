// Sends a window-manager close request (WM_DELETE_WINDOW) to every top-level window
// whose name matches argv[1], as a desktop's close button would. Exit 1 if none found.
// Prints when the server had taken the request in: the monotonic clock in milliseconds,
// as the frame clock (tools/bench/frame_clock.cpp) notes its frames.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
int closeMatching(Display* dpy, Window w, const char* name, Atom protocols, Atom del) {
    int found = 0;
    char* wname = nullptr;
    if (XFetchName(dpy, w, &wname) && wname) {
        if (std::strcmp(wname, name) == 0) {
            XEvent ev{};
            ev.xclient.type = ClientMessage;
            ev.xclient.window = w;
            ev.xclient.message_type = protocols;
            ev.xclient.format = 32;
            ev.xclient.data.l[0] = static_cast<long>(del);
            ev.xclient.data.l[1] = CurrentTime;
            XSendEvent(dpy, w, False, NoEventMask, &ev);
            found = 1;
        }
        XFree(wname);
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n; ++i) found += closeMatching(dpy, children[i], name, protocols, del);
        if (children) XFree(children);
    }
    return found;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: xclose WINDOW-NAME\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 2;
    Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    Atom del = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    int found = closeMatching(dpy, DefaultRootWindow(dpy), argv[1], protocols, del);
    XCloseDisplay(dpy);  // waits until the server has taken every request in
    if (found == 0) return 1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%.3f\n", now.tv_sec * 1e3 + now.tv_nsec / 1e6);
    return 0;
}
