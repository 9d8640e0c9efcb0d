// The renderer's view of the game's window, limited exactly: the one window of the one
// connection answers within the limit, axis by axis, through Xlib and through XCB, while every
// other window and connection hears the X server's own answer; and Mesa's GLX, asking its own
// way, makes a context on that window no larger than the limit. On a private Xvfb, with no
// game: the requests are made by the test itself, so every answer is the same at every run.
#include "app/DrawableSizeLimit.h"
#include "tests/window/XServer.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xproto.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr DrawableLimit LIMIT{640, 480};

struct Size {
    unsigned width;
    unsigned height;
};

bool operator==(Size a, Size b)
{
    return a.width == b.width && a.height == b.height;
}

std::ostream& operator<<(std::ostream& out, Size size)
{
    return out << size.width << " x " << size.height;
}

// Each way the renderer may ask for a drawable's size.
Size askXlib(Display* display, Window window)
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)) return {0, 0};
    return {width, height};
}

Size replySize(xcb_connection_t* connection, xcb_get_geometry_cookie_t cookie)
{
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(connection, cookie, nullptr);
    if (!reply) return {0, 0};
    const Size size{reply->width, reply->height};
    std::free(reply);
    return size;
}

Size askXcb(Display* display, Window window)
{
    xcb_connection_t* connection = XGetXCBConnection(display);
    return replySize(connection, xcb_get_geometry(connection, xcb_drawable_t(window)));
}

Size askXcbUnchecked(Display* display, Window window)
{
    xcb_connection_t* connection = XGetXCBConnection(display);
    return replySize(connection, xcb_get_geometry_unchecked(connection, xcb_drawable_t(window)));
}

class DrawableSizeLimitTest : public ::testing::Test {
protected:
    DrawableSizeLimitTest()
        : log(fs::temp_directory_path() / ("korvane-drawable-limit-" + std::to_string(::getpid()) + ".log")),
          server(std::make_unique<window::XServer>(log.string()))
    {
        if (!server->ready()) return;
        game = XOpenDisplay(server->name().c_str());
        other = XOpenDisplay(server->name().c_str());
    }
    ~DrawableSizeLimitTest() override
    {
        if (other) XCloseDisplay(other);
        if (game) XCloseDisplay(game);
        server.reset();
        fs::remove(log);
    }
    void SetUp() override
    {
        ASSERT_TRUE(server->ready()) << "no Xvfb: " << log;
        ASSERT_TRUE(game && other);
    }

    // A window of the game's connection, as the GL renderer makes it (its visual, its colours).
    Window glWindow(unsigned width, unsigned height, XVisualInfo*& visual)
    {
        int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 16, None};
        visual = glXChooseVisual(game, DefaultScreen(game), attributes);
        if (!visual) return 0;
        const Window root = RootWindow(game, visual->screen);
        XSetWindowAttributes set{};
        set.colormap = XCreateColormap(game, root, visual->visual, AllocNone);
        const Window made = XCreateWindow(game, root, 0, 0, width, height, 0, visual->depth, InputOutput,
                                          visual->visual, CWColormap, &set);
        XSync(game, False);
        return made;
    }
    Window plainWindow(unsigned width, unsigned height)
    {
        const Window made =
            XCreateSimpleWindow(game, DefaultRootWindow(game), 0, 0, width, height, 0, 0, 0);
        XSync(game, False);
        return made;
    }

    fs::path log;
    std::unique_ptr<window::XServer> server;
    Display* game = nullptr;
    Display* other = nullptr;
};

struct AskCase {
    const char* name;
    Size window;
    // Who asks: the limited window on the game's connection, another window of that
    // connection, or the limited window through another connection.
    enum { Limited, AnotherWindow, AnotherConnection } asker;
    Size answer;
};

void PrintTo(const AskCase& c, std::ostream* out)
{
    *out << c.name;
}

class DrawableSizeAnswers : public DrawableSizeLimitTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(DrawableSizeAnswers, AreLimitedForTheOneWindowOfTheOneConnectionOnly)
{
    const AskCase& c = GetParam();
    const Window limited = plainWindow(c.window.width, c.window.height);
    const Window another = plainWindow(c.window.width, c.window.height);
    ASSERT_EQ(limitDrawableSize(game, limited, LIMIT), "");
    Display* asking = c.asker == AskCase::AnotherConnection ? other : game;
    const Window asked = c.asker == AskCase::AnotherWindow ? another : limited;
    EXPECT_EQ(askXlib(asking, asked), c.answer) << "XGetGeometry";
    EXPECT_EQ(askXcb(asking, asked), c.answer) << "xcb_get_geometry";
    EXPECT_EQ(askXcbUnchecked(asking, asked), c.answer) << "xcb_get_geometry_unchecked";
    // A reply read late, after other requests of the connection, is limited all the same.
    xcb_connection_t* connection = XGetXCBConnection(asking);
    const xcb_get_geometry_cookie_t early = xcb_get_geometry(connection, xcb_drawable_t(asked));
    EXPECT_EQ(askXcb(asking, another), askXlib(other, another)) << "another window's answer between";
    EXPECT_EQ(replySize(connection, early), c.answer) << "a reply read late";
}

INSTANTIATE_TEST_SUITE_P(
    Asks, DrawableSizeAnswers,
    ::testing::Values(AskCase{"wider_and_taller", {3000, 2000}, AskCase::Limited, {640, 480}},
                      AskCase{"only_taller", {600, 2000}, AskCase::Limited, {600, 480}},
                      AskCase{"only_wider", {3000, 400}, AskCase::Limited, {640, 400}},
                      AskCase{"within", {320, 200}, AskCase::Limited, {320, 200}},
                      AskCase{"another_window_of_the_connection", {3000, 2000}, AskCase::AnotherWindow,
                              {3000, 2000}},
                      AskCase{"the_window_through_another_connection", {3000, 2000}, AskCase::AnotherConnection,
                              {3000, 2000}}),
    [](const ::testing::TestParamInfo<AskCase>& info) { return info.param.name; });

TEST_F(DrawableSizeLimitTest, TheGlRendererMakesItsContextNoLargerThanTheLimit)
{
    XVisualInfo* visual = nullptr;
    const Window limited = glWindow(3000, 2000, visual);
    ASSERT_NE(limited, 0u) << "no GL visual on this server";
    ASSERT_EQ(limitDrawableSize(game, limited, LIMIT), "");
    const GLXContext context = glXCreateContext(game, visual, nullptr, True);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(glXMakeCurrent(game, limited, context));
    // A new context's viewport is its drawable's whole size, as the renderer was told it.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], LIMIT.width);
    EXPECT_EQ(viewport[3], LIMIT.height);
    glXMakeCurrent(game, None, nullptr);
    glXDestroyContext(game, context);
    XFree(visual);
}

}  // namespace
