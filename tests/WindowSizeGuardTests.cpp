// The window-size guard reads the window's size from the configure events already come, every
// frame, and asks the X server itself only at the first frame and when the engine's own size of
// the window changed: never in a frame where nothing was resized. A size past the limit is put
// back, with its line in Ogre.log.
#include "tests/HeadlessEngine.h"

#include "app/WindowSizeGuard.h"

#include <OgreLog.h>
#include <OgreLogManager.h>
#include <OgreRenderTargetListener.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int QUIET_FRAMES = 120;
constexpr ScreenSize LIMIT{1280, 1024};

// A window the engine made on no X server: asked for its display and its id, it has neither.
class WindowWithoutServer : public FakeRenderWindow {
public:
    using FakeRenderWindow::FakeRenderWindow;
    void getCustomAttribute(const Ogre::String& name, void* data) override
    {
        if (name == "XDISPLAY") {
            *static_cast<void**>(data) = nullptr;
        } else if (name == "WINDOW") {
            *static_cast<unsigned long*>(data) = 0;
        } else {
            FakeRenderWindow::getCustomAttribute(name, data);
        }
    }
    // What the engine's message pump does with a configure event.
    void engineHears(ScreenSize size)
    {
        mWidth = unsigned(size.width);
        mHeight = unsigned(size.height);
    }
};

class GuardLines : public Ogre::LogListener {
public:
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&, bool&) override
    {
        if (message.rfind("Window: resized to ", 0) == 0) lines.push_back(message);
    }
    std::vector<std::string> lines;
};

class GuardTest : public ::testing::Test {
public:
    GuardTest()
        : guard(
              &window, LIMIT,
              [this](Ogre::RenderWindow&) {
                  ++asked;
                  return size;
              },
              [this](Ogre::RenderWindow&) {
                  const std::optional<ScreenSize> event = coming;
                  coming.reset();
                  return event;
              })
    {
        Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&heard);
    }
    ~GuardTest() override { Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&heard); }

    // The frames as the engine draws them: the guard hears of each just before its drawing.
    void frames(int count)
    {
        const Ogre::RenderTargetEvent drawing{&window};
        for (int i = 0; i < count; ++i) guard.preRenderTargetUpdate(drawing);
    }

    HeadlessEngine& engine = HeadlessEngine::instance();
    WindowWithoutServer window{640, 480};
    ScreenSize size{640, 480};
    std::optional<ScreenSize> coming;
    int asked = 0;
    GuardLines heard;
    WindowSizeGuard guard;
};

TEST_F(GuardTest, AsksTheServerOnlyAtTheStartAndWhenTheEnginesSizeChanges)
{
    frames(QUIET_FRAMES);
    EXPECT_EQ(asked, 1) << "the X server asked in frames where nothing was resized";
    // A resize within the limit: its event says so, and the engine takes the new size.
    size = {1024, 768};
    coming = size;
    frames(1);
    window.engineHears(size);
    frames(QUIET_FRAMES);
    EXPECT_EQ(asked, 2) << "one look once the engine's size changed, and none in the quiet frames after";
    EXPECT_TRUE(heard.lines.empty());
}

TEST_F(GuardTest, AConfigureEventPastTheLimitIsPutBackBeforeTheNextDrawing)
{
    frames(1);
    size = {32767, 600};
    coming = size;
    frames(1);
    ASSERT_EQ(heard.lines.size(), 1u);
    EXPECT_EQ(heard.lines[0], "Window: resized to 32767 x 600, beyond what the screen and the renderer hold "
                              "(1280 x 1024): 1280 x 600 instead.");
    EXPECT_EQ(asked, 1) << "the event's own size is enough";
    frames(QUIET_FRAMES - 1);
    EXPECT_EQ(heard.lines.size(), 1u);
}

TEST_F(GuardTest, AnEngineSizeChangeNoEventShowedIsAskedAbout)
{
    frames(1);
    size = {1281, 1025};
    window.engineHears(size);
    frames(1);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(heard.lines.size(), 1u);
    EXPECT_NE(heard.lines[0].find("1280 x 1024 instead"), std::string::npos) << heard.lines[0];
}

}  // namespace
