// The game brought up in a real OpenGL window on a private X server, by its own code (the
// application's start-up with the saved settings in place of the dialog, the frame listener
// on fake devices), drawn frame by frame with a fixed time step and a fixed random sequence
// so that every run paints the same picture.
#pragma once

#include "tests/FakeDevices.h"
#include "tests/window/Image.h"
#include "tests/window/RunFolder.h"
#include "tests/window/XServer.h"

#include "app/PApplication.h"
#include "flow/PFrameListener.h"

#include <OgreMath.h>
#include <OgrePrerequisites.h>

#include <cstdint>
#include <memory>
#include <string>

class Navicella;
class ExtendedCamera;

namespace visual {

struct WindowSize {
    unsigned int width, height;
};
// The smallest window the game accepts: the reference images stay light, the HUD readable.
inline constexpr WindowSize STANDARD_WINDOW{640, 480};
// As tall, at the proportions of a wide screen: where the HUD meets the ship if it can.
inline constexpr WindowSize WIDE_WINDOW{854, 480};
inline constexpr float FRAME_SECONDS = 1.0f / 60.0f;

// The engine's random draws (the course's layout, every spark) from one fixed sequence that
// nothing else in the process touches, unlike the C library's generator.
class FixedRandom : public Ogre::Math::RandomValueProvider {
public:
    FixedRandom();
    ~FixedRandom() override;
    float getRandomUnit() override;

private:
    std::uint32_t state;
};

class VisualGame {
public:
    // The game's scratch run folder and its X server's log live in the folder's output.
    VisualGame(const window::RunFolder& folder, WindowSize size);
    ~VisualGame();
    VisualGame(const VisualGame&) = delete;
    VisualGame& operator=(const VisualGame&) = delete;

    // False when the X server or the window could not be had; why is in the output folder.
    bool ready() const { return renderWindow != nullptr; }

    // Draws frames of FRAME_SECONDS each through the engine's own loop step. The play clock
    // is held at zero: it counts wall-clock time, which no two runs share.
    void frames(int count);
    // Frames as above, but nothing drawn: the scene graph and the chase camera's aim are brought
    // up to date as a drawn frame would.
    void think(int count);
    // The window takes this size, as a player's drag would, and the game hears of it.
    bool resize(WindowSize size);
    // One frame with the key held, then released: how a player's press reaches the game.
    void press(OIS::KeyCode key);
    void click(OIS::MouseButtonID button);

    // Title, controls, play: through Enter, with its lockout skipped.
    void enterPlay();
    // Puts the chase camera where its glide would come to rest behind the ship now.
    void settleCamera();

    // The last drawn frame as it went to the screen, read back from the window.
    window::Image capture();

    Navicella& ship();
    ExtendedCamera& chaseCamera();
    PFrameListener& listener() { return *frameListener; }
    Ogre::RenderWindow& window() { return *renderWindow; }
    Ogre::SceneManager* sceneMgr();
    Ogre::Viewport* viewport();
    bool* markerFlags();

    FakeKeyboard keyboard;
    FakeMouse mouse;

private:
    void takeFocus();
    // One frame; a drawn one is kept for capture() when `keep` says so.
    void step(bool draw, bool keep);
    void advanceParticles();
    window::Image readBack();

    FixedRandom random;
    window::XServer server;
    PApplication app;
    Ogre::RenderWindow* renderWindow = nullptr;
    PFrameListener* frameListener = nullptr;  // the application's own
    window::Image lastFrame;
};

}  // namespace visual
