// x11-probe: what the end-to-end test needs from the X server beyond xdotool.
//
//   x11-probe close WINDOW
//       asks the window to close as a window manager does: a WM_PROTOCOLS client message
//       carrying WM_DELETE_WINDOW.
//   x11-probe count WINDOW RRGGBB [X Y W H]
//       prints how many pixels of the window (or of that rectangle of it) have exactly the
//       colour RRGGBB (hexadecimal).
//   x11-probe bounds WINDOW RRGGBB X Y W H
//       prints "left top right bottom" of those pixels within the rectangle, or "none".
//
// WINDOW is a window id, decimal or 0x-hexadecimal. Exit code 0 on success, 1 when the display
// or the window cannot be read, 2 for a usage error.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: x11-probe close WINDOW | count WINDOW RRGGBB [X Y W H] | "
                 "bounds WINDOW RRGGBB X Y W H\n");
    return 2;
}

int SendClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

// The 8-bit value of one colour channel of a TrueColor pixel, from its mask.
unsigned long Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long maximum = mask >> shift;
    return value * 255 / maximum;
}

struct Rectangle {
    int x = 0, y = 0, width = 0, height = 0;
};

int Scan(Display* display, Window window, unsigned long rgb, Rectangle region, bool bounds) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 1;
    if (region.width == 0) region = {0, 0, attributes.width, attributes.height};
    XImage* image = XGetImage(display, window, region.x, region.y, region.width, region.height,
                              AllPlanes, ZPixmap);
    if (image == nullptr) return 1;
    long count = 0;
    int left = region.width, top = region.height, right = -1, bottom = -1;
    for (int y = 0; y < region.height; ++y) {
        for (int x = 0; x < region.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned long value = (Channel(pixel, image->red_mask) << 16) |
                                        (Channel(pixel, image->green_mask) << 8) |
                                        Channel(pixel, image->blue_mask);
            if (value != rgb) continue;
            ++count;
            if (x < left) left = x;
            if (x > right) right = x;
            if (y < top) top = y;
            if (y > bottom) bottom = y;
        }
    }
    XDestroyImage(image);
    if (!bounds) {
        std::printf("%ld\n", count);
    } else if (count == 0) {
        std::printf("none\n");
    } else {
        std::printf("%d %d %d %d\n", region.x + left, region.y + top, region.x + right,
                    region.y + bottom);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    const Window window = std::strtoul(argv[2], nullptr, 0);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x11-probe: cannot open the display\n");
        return 1;
    }
    int result = 2;
    if (command == "close" && argc == 3) {
        result = SendClose(display, window);
    } else if ((command == "count" && (argc == 4 || argc == 8)) ||
               (command == "bounds" && argc == 8)) {
        const unsigned long rgb = std::strtoul(argv[3], nullptr, 16);
        Rectangle region;
        if (argc == 8)
            region = {std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                      std::atoi(argv[7])};
        result = Scan(display, window, rgb, region, command == "bounds");
    } else {
        Usage();
    }
    XCloseDisplay(display);
    return result;
}
