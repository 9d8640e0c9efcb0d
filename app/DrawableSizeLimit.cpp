// The stand-ins for Xlib's and XCB's geometry requests. The limit is set once, before the
// renderer draws, and read by its calls; an XCB request's reply carries no window, so the
// requests made for the limited window are remembered by their sequence numbers until their
// replies come.
#include "app/DrawableSizeLimit.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xproto.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

namespace {

using GetGeometry = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned int*, unsigned int*,
                               unsigned int*, unsigned int*);
using XcbGetGeometry = xcb_get_geometry_cookie_t (*)(xcb_connection_t*, xcb_drawable_t);
using XcbGetGeometryReply = xcb_get_geometry_reply_t* (*)(xcb_connection_t*, xcb_get_geometry_cookie_t,
                                                           xcb_generic_error_t**);

// The libraries' own definitions of the functions this program stands in for, looked up once;
// a stand-in whose library definition is missing answers as a failed request.
struct LibraryDefinitions {
    GetGeometry getGeometry = reinterpret_cast<GetGeometry>(::dlsym(RTLD_NEXT, "XGetGeometry"));
    XcbGetGeometry xcbGetGeometry = reinterpret_cast<XcbGetGeometry>(::dlsym(RTLD_NEXT, "xcb_get_geometry"));
    XcbGetGeometry xcbGetGeometryUnchecked =
        reinterpret_cast<XcbGetGeometry>(::dlsym(RTLD_NEXT, "xcb_get_geometry_unchecked"));
    XcbGetGeometryReply xcbGetGeometryReply =
        reinterpret_cast<XcbGetGeometryReply>(::dlsym(RTLD_NEXT, "xcb_get_geometry_reply"));
};

const LibraryDefinitions& library()
{
    static const LibraryDefinitions definitions;
    return definitions;
}

// Requests for the limited window whose replies have not been read yet: the renderer reads
// each reply right after its request, so a few are plenty; past that the oldest is forgotten.
constexpr std::size_t PENDING_REQUESTS = 8;

struct Limit {
    Display* display = nullptr;
    xcb_connection_t* connection = nullptr;
    Window window = 0;
    unsigned width = 0;
    unsigned height = 0;
    std::array<std::optional<unsigned>, PENDING_REQUESTS> pending{};
    std::size_t oldest = 0;
};

// The C libraries' callers reach the stand-ins with no object of ours in hand, so the one limit
// is the program's own, guarded: the renderer may ask from any thread.
std::mutex limitLock;
Limit limited;

void rememberRequest(xcb_connection_t* connection, xcb_drawable_t drawable, xcb_get_geometry_cookie_t cookie)
{
    const std::lock_guard<std::mutex> hold(limitLock);
    if (!limited.window || connection != limited.connection || drawable != limited.window) return;
    auto free = std::find(limited.pending.begin(), limited.pending.end(), std::nullopt);
    if (free == limited.pending.end()) {
        free = limited.pending.begin() + std::ptrdiff_t(limited.oldest);
        limited.oldest = (limited.oldest + 1) % PENDING_REQUESTS;
    }
    *free = cookie.sequence;
}

// Whether this reply answers a remembered request, which it then no longer is.
bool answersLimitedRequest(xcb_connection_t* connection, unsigned sequence)
{
    if (!limited.window || connection != limited.connection) return false;
    const auto found = std::find(limited.pending.begin(), limited.pending.end(), std::optional<unsigned>(sequence));
    if (found == limited.pending.end()) return false;
    found->reset();
    return true;
}
}  // namespace

std::string limitDrawableSize(Display* display, unsigned long window, DrawableLimit limit)
{
    const LibraryDefinitions& own = library();
    for (const auto& [found, name] : {std::pair<bool, const char*>{own.getGeometry != nullptr, "XGetGeometry"},
                                      {own.xcbGetGeometry != nullptr, "xcb_get_geometry"},
                                      {own.xcbGetGeometryUnchecked != nullptr, "xcb_get_geometry_unchecked"},
                                      {own.xcbGetGeometryReply != nullptr, "xcb_get_geometry_reply"}}) {
        if (!found) return name;
    }
    const std::lock_guard<std::mutex> hold(limitLock);
    limited = Limit();
    limited.display = display;
    limited.connection = XGetXCBConnection(display);
    limited.window = window;
    limited.width = unsigned(std::max(limit.width, 0));
    limited.height = unsigned(std::max(limit.height, 0));
    return std::string();
}

extern "C" Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y,
                               unsigned int* width, unsigned int* height, unsigned int* border,
                               unsigned int* depth)
{
    const GetGeometry own = library().getGeometry;
    if (!own) return 0;
    const Status status = own(display, drawable, root, x, y, width, height, border, depth);
    const std::lock_guard<std::mutex> hold(limitLock);
    if (status && limited.window && display == limited.display && drawable == limited.window) {
        *width = std::min(*width, limited.width);
        *height = std::min(*height, limited.height);
    }
    return status;
}

extern "C" xcb_get_geometry_cookie_t xcb_get_geometry(xcb_connection_t* connection, xcb_drawable_t drawable)
{
    const XcbGetGeometry own = library().xcbGetGeometry;
    if (!own) return {0};
    const xcb_get_geometry_cookie_t cookie = own(connection, drawable);
    rememberRequest(connection, drawable, cookie);
    return cookie;
}

extern "C" xcb_get_geometry_cookie_t xcb_get_geometry_unchecked(xcb_connection_t* connection,
                                                                xcb_drawable_t drawable)
{
    const XcbGetGeometry own = library().xcbGetGeometryUnchecked;
    if (!own) return {0};
    const xcb_get_geometry_cookie_t cookie = own(connection, drawable);
    rememberRequest(connection, drawable, cookie);
    return cookie;
}

extern "C" xcb_get_geometry_reply_t* xcb_get_geometry_reply(xcb_connection_t* connection,
                                                            xcb_get_geometry_cookie_t cookie,
                                                            xcb_generic_error_t** error)
{
    const XcbGetGeometryReply own = library().xcbGetGeometryReply;
    if (!own) return nullptr;
    xcb_get_geometry_reply_t* reply = own(connection, cookie, error);
    const std::lock_guard<std::mutex> hold(limitLock);
    if (answersLimitedRequest(connection, cookie.sequence) && reply) {
        reply->width = std::uint16_t(std::min(unsigned(reply->width), limited.width));
        reply->height = std::uint16_t(std::min(unsigned(reply->height), limited.height));
    }
    return reply;
}
