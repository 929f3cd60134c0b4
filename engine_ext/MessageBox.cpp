/*
 * Shows a fixed-size X11 window with the message's lines and an OK box, then loops on X events
 * until OK, Return, the close button or the window's destruction ends it. splitLines and layoutFor
 * size the window once from the default GC's font, and draw repaints it from that same Layout on
 * each exposure. A Return already held when the box opens is ignored until it is released.
 */
#include "engine_ext/MessageBox.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    // An empty message still gets one blank row, so the box always has a text area.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

struct Layout {
    int width, height, lineHeight, ascent;
    int buttonX, buttonY, buttonW, buttonH;
};

// Without font metrics it assumes 7 px per character and 14 px rows. With 15 px rows and two
// lines: buttonH 25, height 20+30+20+25+15 = 110, buttonY 70. A width of 240 puts buttonX at 80.
Layout layoutFor(XFontStruct* font, const std::vector<std::string>& lines) {
    Layout l{};
    l.ascent = font ? font->ascent : 10;
    l.lineHeight = font ? font->ascent + font->descent + 2 : 14;
    int textWidth = 0;
    for (const std::string& s : lines) {
        const int w = font ? XTextWidth(font, s.c_str(), static_cast<int>(s.size()))
                           : static_cast<int>(s.size()) * 7;
        textWidth = std::max(textWidth, w);
    }
    // Kept between 240 and 900 px, so longer lines are clipped on the right.
    l.width = std::clamp(textWidth + 40, 240, 900);
    l.buttonW = 80;
    l.buttonH = l.lineHeight + 10;
    l.height = 20 + l.lineHeight * static_cast<int>(lines.size()) + 20 + l.buttonH + 15;
    l.buttonX = (l.width - l.buttonW) / 2;
    l.buttonY = l.height - l.buttonH - 15;
    return l;
}

void draw(Display* dpy, Window win, GC gc, const Layout& l, const std::vector<std::string>& lines) {
    XClearWindow(dpy, win);
    // y is the baseline, so the first line's top sits 20 px down.
    int y = 20 + l.ascent;
    for (const std::string& s : lines) {
        XDrawString(dpy, win, gc, 20, y, s.c_str(), static_cast<int>(s.size()));
        y += l.lineHeight;
    }
    XDrawRectangle(dpy, win, gc, l.buttonX, l.buttonY, l.buttonW, l.buttonH);
    const char* ok = "OK";
    XDrawString(dpy, win, gc, l.buttonX + l.buttonW / 2 - 7, l.buttonY + 5 + l.ascent, ok, 2);
    XFlush(dpy);
}

}  // namespace

void ShowMessageBox(const std::string& caption, const std::string& message) {
    Display* dpy = XOpenDisplay(nullptr);
    // With no display, the caption and message go to standard error instead.
    if (!dpy) {
        std::cerr << caption << "\n" << message << std::endl;
        return;
    }
    const int screen = DefaultScreen(dpy);
    const std::vector<std::string> lines = splitLines(message);
    XFontStruct* font = XQueryFont(dpy, XGContextFromGC(DefaultGC(dpy, screen)));
    const Layout l = layoutFor(font, lines);

    const int x = std::max(0, (DisplayWidth(dpy, screen) - l.width) / 2);
    const int y = std::max(0, (DisplayHeight(dpy, screen) - l.height) / 2);
    Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), x, y, l.width, l.height, 1,
                                     BlackPixel(dpy, screen), WhitePixel(dpy, screen));
    XStoreName(dpy, win, caption.c_str());
    XSizeHints hints{};
    hints.flags = PPosition | PMinSize | PMaxSize;
    hints.x = x;
    hints.y = y;
    // Equal minimum and maximum sizes keep the window at the size the layout was computed for.
    hints.min_width = hints.max_width = l.width;
    hints.min_height = hints.max_height = l.height;
    XSetWMNormalHints(dpy, win, &hints);
    // Registering WM_DELETE_WINDOW makes the close button send a ClientMessage instead of dropping
    // the connection.
    Atom wmDelete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, win, &wmDelete, 1);
    XSelectInput(dpy, win,
                 ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                     StructureNotifyMask);
    XMapRaised(dpy, win);
    GC gc = XCreateGC(dpy, win, 0, nullptr);
    XSetForeground(dpy, gc, BlackPixel(dpy, screen));
    // Without a window manager nobody hands us the focus; take it so Return works.
    XSync(dpy, False);

    // Return answers the box when it is let go after a press the box has seen. A Return still
    // held from the game (the menu choice that led here) must not dismiss the report unread;
    // with detectable auto-repeat a held key sends no releases until it is really let go.
    XkbSetDetectableAutoRepeat(dpy, True, nullptr);
    const KeyCode returnCode = XKeysymToKeycode(dpy, XK_Return);
    char keys[32] = {};
    XQueryKeymap(dpy, keys);
    // keys holds one bit per keycode. For keycode 36 that is byte 4, bit 4. Keycode 0 means Return
    // has no key.
    bool returnHeldAtOpen = returnCode != 0 && (keys[returnCode / 8] & (1 << (returnCode % 8)));
    bool returnPressed = false;

    bool done = false;
    while (!done) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        switch (ev.type) {
            case MapNotify:
                XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
                break;
            case Expose:
                // Only the last Expose of a series redraws, and it repaints the whole window.
                if (ev.xexpose.count == 0) draw(dpy, win, gc, l, lines);
                break;
            case KeyPress: {
                const KeySym sym = XLookupKeysym(&ev.xkey, 0);
                // While a held Return is pending, keypad Enter presses are ignored too.
                if ((sym == XK_Return || sym == XK_KP_Enter) && !returnHeldAtOpen)
                    returnPressed = true;
                break;
            }
            case KeyRelease: {
                const KeySym sym = XLookupKeysym(&ev.xkey, 0);
                if (sym != XK_Return && sym != XK_KP_Enter) break;
                if (returnPressed) done = true;
                // Any Return or Enter release clears the held state, so the next press counts.
                returnHeldAtOpen = false;
                break;
            }
            case ButtonPress:
                // The edges are inclusive, matching the drawn rectangle.
                if (ev.xbutton.x >= l.buttonX && ev.xbutton.x <= l.buttonX + l.buttonW &&
                    ev.xbutton.y >= l.buttonY && ev.xbutton.y <= l.buttonY + l.buttonH)
                    done = true;
                break;
            case ClientMessage:
                if (static_cast<Atom>(ev.xclient.data.l[0]) == wmDelete) done = true;
                break;
            case DestroyNotify:
                done = true;
                break;
            default:
                break;
        }
    }
    // The font info came from XQueryFont, so it is freed with no name list.
    if (font) XFreeFontInfo(nullptr, font, 1);
    XFreeGC(dpy, gc);
    XDestroyWindow(dpy, win);
    XCloseDisplay(dpy);
}
