// The preparation helper's run: the game's own start-up into a window that is never shown,
// then the screens a player goes through, each drawn a few frames with keys pressed by the
// helper itself, so the renderer meets every drawing state the game's first minutes need.
#include "app/PApplication.h"

#include "flow/EffectWarmUp.h"
#include "flow/PFrameListener.h"
#include "flow/ScriptedKeyboard.h"
#include "flow/ScriptedMouse.h"
#include "common/InputActions.h"

#include <OgreRoot.h>

namespace {
// Enough frames of a view for its trails and instruments to appear.
constexpr int VIEW_FRAMES = 3;
}  // namespace

void PApplication::prepareRenderer(const std::vector<std::string>& settings)
{
    createRoot(false);
    addResourceLocations();
    openHiddenWindow(settings);
    // Nothing is heard: the sound plays on no device. The player's files are the game's alone:
    // never read here (a damaged one would be moved aside), so the title shows a new player's
    // line, in the same letters, and no ghost flies.
    loadMedia(false);
    buildWorld();
    ScriptedKeyboard keyboard;
    ScriptedMouse mouse;
    installFrameListener(&keyboard, &mouse, false);
    PFrameListener& listener = *frameListener;
    // Nobody sees these frames: the still screens need not wait for a display.
    listener.stillPace.stop();
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) root->renderOneFrame();
    };
    // The helper plays with a new player's keys.
    const auto hold = [&](Action action, bool down) {
        const InputKey key = actionRow(action).defaultKey;
        if (key.device == InputKey::Device::MOUSE) {
            const auto button = static_cast<OIS::MouseButtonID>(key.code);
            down ? mouse.hold(button) : mouse.release(button);
        } else {
            const auto code = static_cast<OIS::KeyCode>(key.code);
            down ? keyboard.hold(code) : keyboard.release(code);
        }
    };
    const auto press = [&](Action action) {
        hold(action, true);
        frames(1);
        hold(action, false);
    };
    const auto pressEnter = [&] {
        listener.enterDelay = -1;  // past the screen's lockout
        press(Action::CONFIRM);
    };

    // The title; its first frame is followed by the effects warm-up, one part a frame, as in
    // every start.
    frames(VIEW_FRAMES);
    pressEnter();
    frames(VIEW_FRAMES);
    pressEnter();
    // Play at rest, paused, cruising with the thrust held, and in Precision mode.
    frames(VIEW_FRAMES);
    press(Action::PAUSE);
    frames(VIEW_FRAMES);
    press(Action::PAUSE);
    hold(Action::THRUST, true);
    frames(VIEW_FRAMES);
    hold(Action::THRUST, false);
    press(Action::SWITCH_MODE);
    frames(VIEW_FRAMES);
    // However many parts the warm-up has, it draws them all.
    while (!effectWarmUp->finished() && root->renderOneFrame()) {
    }

    // The listener reads the devices to its end: it goes before they do.
    frameListener.reset();
}
