// The game's start-up without the dialog on a scratch run folder whose saved settings ask for
// the pictures' window size; frames drawn by the engine's loop step.
#include "tests/visual/VisualGame.h"

#include "tests/HeadlessEngine.h"
#include "tests/window/Subprocess.h"

#include "flow/ExtendedCamera.h"
#include "ship/Navicella.h"
#include "common/NodePosition.h"

#include <Bites/OgreWindowEventUtilities.h>
#include <OgreCamera.h>
#include <OgreParticleSystem.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneNode.h>
#include <OgreTimer.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace visual {
namespace {
using Access = PApplicationTestAccess;

// Any non-zero start will do for xorshift; this is the one its author's paper uses.
constexpr std::uint32_t RANDOM_SEED = 2463534242u;
constexpr const char* SETTINGS_FILE = "ogre.cfg";
constexpr const char* VIDEO_MODE_KEY = "Video Mode=";

std::string withVideoMode(const std::string& settings, WindowSize size)
{
    std::istringstream lines(settings);
    std::string result;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(VIDEO_MODE_KEY, 0) == 0) {
            line = VIDEO_MODE_KEY + std::to_string(size.width) + " x " + std::to_string(size.height);
        }
        result += line + "\n";
    }
    return result;
}

using Clock = std::chrono::steady_clock;
constexpr auto FOCUS_TIMEOUT = std::chrono::milliseconds(5000);
// Focus events come in a burst; this long without one, the burst is over.
constexpr auto FOCUS_QUIET = std::chrono::milliseconds(200);
constexpr auto FOCUS_POLL = std::chrono::milliseconds(10);
constexpr auto RESIZE_TIMEOUT = std::chrono::milliseconds(5000);

class FocusWatch : public OgreBites::WindowEventListener {
public:
    void windowFocusChange(Ogre::RenderWindow*) override { ++changes; }
    int changes = 0;
};
}  // namespace

FixedRandom::FixedRandom() : state(RANDOM_SEED)
{
    Ogre::Math::SetRandomValueProvider(this);
}

FixedRandom::~FixedRandom()
{
    Ogre::Math::SetRandomValueProvider(nullptr);
}

float FixedRandom::getRandomUnit()
{
    // Marsaglia's xorshift: fast, and the same numbers on every machine.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state >> 8) / float(1u << 24);
}

VisualGame::VisualGame(const window::RunFolder& folder, WindowSize size)
    : server(folder.outputDir() + "/xvfb.log")
{
    if (!server.ready()) return;
    // The game's own start-up without the dialog takes the run folder's saved settings as
    // they stand: the defaults a fresh game has, with the window size of these pictures.
    folder.write(SETTINGS_FILE, withVideoMode(folder.read(SETTINGS_FILE), size));
    if (chdir(folder.path().c_str()) != 0) throw std::runtime_error("cannot enter " + folder.path());
    setenv("DISPLAY", server.name().c_str(), 1);
    if (!Access::startUpWithoutDialog(app)) throw std::runtime_error("start-up refused in " + folder.path());
    renderWindow = Access::window(app);

    // The game's own wiring of its listener, on the fake devices.
    frameListener = Access::installFrameListener(app, &keyboard, &mouse);
    Ogre::Root* root = Access::root(app);
    // What the render loop does before its first frame.
    root->getRenderSystem()->_initRenderTargets();
    takeFocus();
}

void VisualGame::takeFocus()
{
    // The game counts a key held across a focus change as let go until it is pressed again.
    // A new window's focus events arrive while its first frames are drawn and would swallow a
    // key held then; a player's first key comes long after. So the window is given the focus
    // as a window manager would, and its events are taken before the first frame.
    FocusWatch watch;
    OgreBites::WindowEventUtilities::addWindowEventListener(renderWindow, &watch);
    unsigned long id = 0;
    renderWindow->getCustomAttribute("WINDOW", &id);
    const auto deadline = Clock::now() + FOCUS_TIMEOUT;
    auto lastChange = Clock::now();
    int seen = 0;
    while (Clock::now() < deadline) {
        const bool focused = server.focusedWindow() == id;
        if (!focused) server.focus(id);
        OgreBites::WindowEventUtilities::messagePump();
        if (watch.changes != seen) {
            seen = watch.changes;
            lastChange = Clock::now();
        } else if (focused && seen > 0 && Clock::now() - lastChange > FOCUS_QUIET) {
            break;
        }
        window::sleepFor(FOCUS_POLL);
    }
    OgreBites::WindowEventUtilities::removeWindowEventListener(renderWindow, &watch);
}

VisualGame::~VisualGame() = default;

void VisualGame::frames(int count)
{
    for (int i = 0; i < count; ++i) step(true, i == count - 1);
}

void VisualGame::think(int count)
{
    for (int i = 0; i < count; ++i) step(false, false);
}

void VisualGame::step(bool draw, bool keep)
{
    Ogre::Root* root = Access::root(app);
    frameListener->playClock->reset();
    // The engine's loop step (renderOneFrame), with the particles advanced in between.
    Ogre::FrameEvent event{FRAME_SECONDS, FRAME_SECONDS};
    root->_fireFrameStarted(event);
    advanceParticles();
    if (draw) {
        root->_updateAllRenderTargets(event);
        // What the screen shows, read before the frame's end: there the effects warm-up draws
        // unseen into the same buffer, which the next frame covers.
        if (keep) lastFrame = readBack();
    } else {
        // What drawing would have done to the scene: its transforms, the chase camera's aim.
        sceneMgr()->_updateSceneGraph(chaseCamera().camera);
        chaseCamera().eyeNode->_autoTrack();
    }
    root->_fireFrameEnded(event);
}

bool VisualGame::resize(WindowSize size)
{
    renderWindow->resize(size.width, size.height);
    // The server answers with the new size; the game's window events carry it on.
    const auto deadline = Clock::now() + RESIZE_TIMEOUT;
    while (Clock::now() < deadline) {
        OgreBites::WindowEventUtilities::messagePump();
        if (renderWindow->getWidth() == size.width && renderWindow->getHeight() == size.height) return true;
        window::sleepFor(FOCUS_POLL);
    }
    return false;
}

void VisualGame::advanceParticles()
{
    // The engine updates its particle systems in the order of their controllers' addresses,
    // which changes from run to run; as they all draw from one random sequence, so would
    // every spark. Here they advance by name, and the engine's own update, later in the
    // frame, finds them at speed zero and changes nothing.
    for (const auto& entry : sceneMgr()->getMovableObjects("ParticleSystem")) {
        auto* system = static_cast<Ogre::ParticleSystem*>(entry.second);
        system->setSpeedFactor(1.0f);
        system->_update(FRAME_SECONDS);
        system->setSpeedFactor(0.0f);
    }
}

void VisualGame::press(OIS::KeyCode key)
{
    keyboard.hold(key);
    frames(1);
    keyboard.release(key);
}

void VisualGame::click(OIS::MouseButtonID button)
{
    mouse.hold(button);
    frames(1);
    mouse.release(button);
}

void VisualGame::enterPlay()
{
    press(OIS::KC_RETURN);
    frameListener->enterDelay = 0;
    press(OIS::KC_RETURN);
}

void VisualGame::settleCamera()
{
    Navicella& navicella = ship();
    ExtendedCamera& rig = chaseCamera();
    rig.eyeNode->setPosition(worldPosition(navicella.cameraNode));
    rig.aimNode->setPosition(worldPosition(navicella.sightNode));
}

window::Image VisualGame::capture()
{
    return lastFrame;
}

window::Image VisualGame::readBack()
{
    const unsigned int width = renderWindow->getWidth(), height = renderWindow->getHeight();
    std::vector<Ogre::uint8> pixels(std::size_t(width) * height * 3);
    const Ogre::PixelBox box(width, height, 1, Ogre::PF_BYTE_RGB, pixels.data());
    // Under Xvfb's software GL the front buffer reads back black; the back buffer still holds
    // the frame that was just swapped to the screen.
    renderWindow->copyContentsToMemory(Ogre::Box(0, 0, width, height), box, Ogre::RenderTarget::FB_BACK);
    window::Image image{int(width), int(height)};
    for (unsigned int y = 0; y < height; ++y) {
        for (unsigned int x = 0; x < width; ++x) {
            const Ogre::uint8* p = &pixels[(std::size_t(y) * width + x) * 3];
            image.set(int(x), int(y), {p[0], p[1], p[2]});
        }
    }
    return image;
}

Navicella& VisualGame::ship()
{
    return *Access::ship(app);
}

ExtendedCamera& VisualGame::chaseCamera()
{
    return *Access::chaseCamera(app);
}

Ogre::SceneManager* VisualGame::sceneMgr()
{
    return Access::sceneMgr(app);
}

Ogre::Viewport* VisualGame::viewport()
{
    return renderWindow->getViewport(0);
}

bool* VisualGame::markerFlags()
{
    return Access::markerFlags(app);
}

}  // namespace visual
