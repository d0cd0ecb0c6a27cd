#pragma once
// What a person does with the program's window, done through the X server
// the test runs under: find it by its title, look at it, press a key,
// close it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <kimbly/vec2.hpp>
#include <test_support/waits.hpp>

namespace velmora::testing {

class X11Session {
public:
    explicit X11Session(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
        // A window that goes away or is not shown yet is an answer, not a reason to end the test program.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~X11Session() {
        if (display_) XCloseDisplay(display_);
    }
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    bool open() const { return display_ != nullptr; }

    // The window titled `title` of the process `pid` (several tests may
    // show their windows on one server), waited for up to `limit`.
    std::optional<::Window> find(const std::string& title, long pid, std::chrono::seconds limit) {
        std::optional<::Window> found;
        test_support::poll_until([&] { return (found = search(DefaultRootWindow(display_), title, pid)).has_value(); },
                                 limit);
        return found;
    }

    // The window's pixels as RGBA rows from the bottom, as a GL read-back
    // gives them; none while it is not shown.
    std::vector<std::uint8_t> capture(::Window window, kimbly::Vec2Usize& size) {
        XWindowAttributes attributes{};
        std::vector<std::uint8_t> pixels;
        if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable) return pixels;
        size = {static_cast<std::uint64_t>(attributes.width), static_cast<std::uint64_t>(attributes.height)};
        XImage* image = XGetImage(display_, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image) return pixels;
        pixels.resize(size.x * size.y * 4);
        // The server's usual layout is read byte by byte: a pixel at a time
        // through XGetPixel costs a wait of many times what the program
        // spends drawing the picture, under the sanitizers.
        const bool bgrx = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                          image->red_mask == 0xff0000 && image->green_mask == 0xff00 && image->blue_mask == 0xff;
        std::uint8_t* out = pixels.data();
        for (int y = attributes.height - 1; y >= 0; --y) {
            const auto* row = reinterpret_cast<const std::uint8_t*>(image->data) + std::ptrdiff_t(y) * image->bytes_per_line;
            for (int x = 0; x < attributes.width; ++x, out += 4) {
                if (bgrx) {
                    out[0] = row[4 * x + 2];
                    out[1] = row[4 * x + 1];
                    out[2] = row[4 * x];
                } else {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    out[0] = static_cast<std::uint8_t>((pixel & image->red_mask) >> 16);
                    out[1] = static_cast<std::uint8_t>((pixel & image->green_mask) >> 8);
                    out[2] = static_cast<std::uint8_t>(pixel & image->blue_mask);
                }
                out[3] = 255;
            }
        }
        XDestroyImage(image);
        return pixels;
    }

    // A press and release of the key `keysym` (XK_Escape, ...), as the
    // window gets them with the focus.
    void press(::Window window, KeySym keysym) { press(window, std::vector<KeySym>{keysym}); }

    // The keys pressed in order and let go in reverse, as a person presses
    // LCtrl+S: {XK_Control_L, XK_s}.
    void press(::Window window, const std::vector<KeySym>& chord) {
        unsigned state = 0;
        for (KeySym key : chord) {
            send_key(window, KeyPress, key, state);
            state |= modifier_mask(key);
        }
        for (auto key = chord.rbegin(); key != chord.rend(); ++key) {
            state &= ~modifier_mask(*key);
            send_key(window, KeyRelease, *key, state);
        }
        XFlush(display_);
    }

    // As the window manager's close button asks.
    void close(::Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

private:
    static unsigned modifier_mask(KeySym key) {
        if (key == XK_Control_L || key == XK_Control_R) return ControlMask;
        if (key == XK_Shift_L || key == XK_Shift_R) return ShiftMask;
        return 0;
    }

    void send_key(::Window window, int type, KeySym key, unsigned state) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.display = display_;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display_);
        event.xkey.keycode = XKeysymToKeycode(display_, key);
        event.xkey.state = state;
        event.xkey.same_screen = True;
        XSendEvent(display_, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }

    std::optional<long> pid_of(::Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom property = XInternAtom(display_, "_NET_WM_PID", False);
        std::optional<long> pid;
        if (XGetWindowProperty(display_, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data && count == 1 && format == 32) {
            pid = *reinterpret_cast<long*>(data);
        }
        if (data) XFree(data);
        return pid;
    }

    std::optional<::Window> search(::Window parent, const std::string& title, long pid) {
        ::Window root = 0, up = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return std::nullopt;
        std::optional<::Window> found;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(display_, children[i], &name) && name) {
                if (title == name && pid_of(children[i]) == pid) found = children[i];
                XFree(name);
            }
            if (!found) found = search(children[i], title, pid);
        }
        if (children) XFree(children);
        return found;
    }

    Display* display_;
};

}  // namespace velmora::testing
