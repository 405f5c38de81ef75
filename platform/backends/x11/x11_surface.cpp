// Pixels to the screen: each window's server-side copy, filled through shared memory when the server
// offers it and plain requests otherwise, and the window repaired from that copy.
#include "platform/backends/x11/x11_private.h"

#include <algorithm>
#include <sys/ipc.h>
#include <sys/shm.h>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are handed to Xlib as little-endian words");

namespace skinwin32::x11 {

void show_pixels(TopWindow* w, const uint32_t* pixels, int stride, int x, int y, int width, int height,
                 BYTE constantAlpha, bool premultiplied) {
    Connection& c = conn();
    // Clip to the window: pixels past its edge have nowhere to go.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(w->storeWidth, x + width), y1 = std::min(w->storeHeight, y + height);
    if (x1 <= x0 || y1 <= y0)
        return;
    if (premultiplied && constantAlpha == 255 && c.argb) {
        // The pixels are already what an ARGB window takes: Xlib sends them from the caller's memory, with
        // no copy of ours, no shared segment to set up (and no round trip to attach it) for a splash that
        // may present only a few frames.
        const uint32_t* first = pixels + static_cast<size_t>(y0 - y) * stride + (x0 - x);
        XImage* image = XCreateImage(c.dpy, c.visual, c.depth, ZPixmap, 0,
                                     reinterpret_cast<char*>(const_cast<uint32_t*>(first)), x1 - x0, y1 - y0,
                                     32, stride * 4);
        if (image && image->bits_per_pixel == 32) {
            image->byte_order = LSBFirst;
            XPutImage(c.dpy, w->store, w->gc, image, 0, 0, x0, y0, x1 - x0, y1 - y0);
            image->data = nullptr;
            XDestroyImage(image);
            XCopyArea(c.dpy, w->store, w->xid, w->gc, x0, y0, x1 - x0, y1 - y0, x0, y0);
            w->presented = true;
            return;
        }
        if (image) {
            image->data = nullptr;
            XDestroyImage(image);
        }
    }
    if (!w->upload.reserve(w->storeWidth, w->storeHeight))
        return;
    const uint32_t a = constantAlpha;
    for (int row = y0; row < y1; ++row) {
        const uint32_t* src = pixels + static_cast<size_t>(row - y) * stride + (x0 - x);
        uint32_t* dst = w->upload.row(row) + x0;
        for (int col = 0; col < x1 - x0; ++col) {
            uint32_t p = src[col];
            if (!premultiplied)
                p |= 0xFF000000u; // an ordinary window's alpha bytes mean nothing: it is opaque
            if (a != 255) {
                uint32_t out = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    out |= (((p >> shift & 0xFF) * a + 127) / 255) << shift;
                p = out;
            }
            // Over black on a screen without alpha: premultiplied colour is exactly that.
            dst[col] = c.argb ? p : (p & 0x00FFFFFFu);
        }
    }
    w->upload.put(w->store, w->gc, x0, y0, x1 - x0, y1 - y0);
    XCopyArea(c.dpy, w->store, w->xid, w->gc, x0, y0, x1 - x0, y1 - y0, x0, y0);
    w->presented = true;
}

void x11_present(backend::DriverWindow* handle, const uint32_t* pixels, int width, int height, int stride,
                 const RECT& dirty, BYTE constantAlpha) {
    TopWindow* w = top(handle);
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (!w || !pixels || width <= 0 || height <= 0 || stride < width)
        return;
    RECT d{std::max<LONG>(0, dirty.left), std::max<LONG>(0, dirty.top), std::min<LONG>(width, dirty.right),
           std::min<LONG>(height, dirty.bottom)};
    if (d.right <= d.left || d.bottom <= d.top)
        return;
    w->layered = false;
    int ox = w->client.left - w->rect.left, oy = w->client.top - w->rect.top;
    show_pixels(w, pixels + static_cast<size_t>(d.top) * stride + d.left, stride, ox + d.left, oy + d.top,
                d.right - d.left, d.bottom - d.top, constantAlpha, false);
    c.presents++;
}

void x11_present_layered(backend::DriverWindow* handle, const uint32_t* pixels, int width, int height,
                         int stride, POINT, BYTE constantAlpha) {
    TopWindow* w = top(handle);
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (!w || !pixels || width <= 0 || height <= 0 || stride < width)
        return;
    w->layered = true;
    show_pixels(w, pixels, stride, 0, 0, width, height, constantAlpha, true);
    c.presents++;
}

// --- uploads ---

// The query (and the generic-event handshake libXext makes with it) are round trips that a layered splash,
// whose frames go out from its own pixels, never needs before its first frame.
bool shm_usable() {
    Connection& c = conn();
    if (!c.shmQueried) {
        c.shmQueried = true;
        c.shm = XShmQueryExtension(c.dpy);
    }
    return c.shm && c.useShm;
}

bool Upload::reserve(int width, int height) {
    Connection& c = conn();
    if (image_ && width_ == width && height_ == height) {
        wait();
        return true;
    }
    release();
    if (shm_usable()) {
        image_ = XShmCreateImage(c.dpy, c.visual, c.depth, ZPixmap, nullptr, &shm_, width, height);
        if (image_) {
            shm_.shmid =
                shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height, IPC_CREAT | 0600);
            void* addr = shm_.shmid >= 0 ? shmat(shm_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
            bool attached = false;
            if (addr != reinterpret_cast<void*>(-1)) {
                shm_.shmaddr = image_->data = static_cast<char*>(addr);
                shm_.readOnly = False;
                c.lastError = 0;
                attached = XShmAttach(c.dpy, &shm_) && (XSync(c.dpy, False), c.lastError == 0);
            }
            if (shm_.shmid >= 0)
                shmctl(shm_.shmid, IPC_RMID, nullptr); // gone once both sides detach
            if (attached && image_->bits_per_pixel == 32) {
                pixels_ = reinterpret_cast<uint32_t*>(shm_.shmaddr);
                stride_ = image_->bytes_per_line / 4;
                width_ = width;
                height_ = height;
                return true;
            }
            // The server cannot reach our memory (another machine, say): plain requests from now on.
            if (attached) {
                XShmDetach(c.dpy, &shm_);
                XSync(c.dpy, False);
            }
            if (shm_.shmaddr)
                shmdt(shm_.shmaddr);
            shm_ = XShmSegmentInfo{};
            image_->data = nullptr;
            XDestroyImage(image_);
            image_ = nullptr;
            c.shm = false;
        }
    }
    size_t count = static_cast<size_t>(width) * height;
    own_.assign(count, 0);
    image_ = XCreateImage(c.dpy, c.visual, c.depth, ZPixmap, 0, reinterpret_cast<char*>(own_.data()), width,
                          height, 32, width * 4);
    if (!image_ || image_->bits_per_pixel != 32) {
        if (image_) {
            image_->data = nullptr;
            XDestroyImage(image_);
            image_ = nullptr;
        }
        own_.clear();
        return false;
    }
    image_->byte_order = LSBFirst; // our words as they lie in memory; Xlib swaps for a big-endian server
    pixels_ = own_.data();
    stride_ = width;
    width_ = width;
    height_ = height;
    return true;
}

void Upload::wait() {
    // The server reads a shared image when it gets to the request: our next frame must wait for that.
    if (inFlight_) {
        XSync(conn().dpy, False);
        inFlight_ = false;
    }
}

void Upload::put(Drawable target, GC gc, int x, int y, int width, int height) {
    Connection& c = conn();
    if (!image_)
        return;
    if (shared()) {
        XShmPutImage(c.dpy, target, gc, image_, x, y, x, y, width, height, False);
        inFlight_ = true;
    } else {
        XPutImage(c.dpy, target, gc, image_, x, y, x, y, width, height);
    }
}

void Upload::release() {
    Connection& c = conn();
    if (!image_)
        return;
    if (shared()) {
        XShmDetach(c.dpy, &shm_);
        XSync(c.dpy, False);
        shmdt(shm_.shmaddr);
        shm_ = XShmSegmentInfo{};
    }
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
    own_.clear();
    own_.shrink_to_fit();
    pixels_ = nullptr;
    width_ = height_ = stride_ = 0;
    inFlight_ = false;
}

} // namespace skinwin32::x11
