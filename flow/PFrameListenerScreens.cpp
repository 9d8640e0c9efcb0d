// The three screens: quit (Esc) ends the game anywhere, confirm (Enter) moves one screen on
// with a lockout, and the play clock counts whole seconds from the Enter that starts play.
#include "flow/PFrameListener.h"

#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/PlayerTexts.h"

#include <OgreOverlay.h>
#include <OgreStringConverter.h>
#include <OgreTimer.h>

namespace {
// A held Enter would otherwise race through both screens in two frames.
constexpr float ENTER_LOCKOUT_SECONDS = 2.0f;
constexpr unsigned long MILLISECONDS_PER_SECOND = 1000;
}  // namespace

void PFrameListener::handleScreenKeys()
{
    if (actions.held(Action::QUIT)) keepRunning = false;
    if (enterDelay < 0 && actions.held(Action::CONFIRM)) {
        enterDelay = ENTER_LOCKOUT_SECONDS;
        // Tested before the title case, which then sees the new screen: one press, one step.
        if (screen == SCREEN_CONTROLS) {
            screen = SCREEN_PLAY;
            screenOverlay->clear();
            playClock->reset();
        }
        if (screen == SCREEN_TITLE) {
            screenOverlay->clear();
            screenOverlay = findOverlay(media::CONTROLS_OVERLAY);
            screen = SCREEN_CONTROLS;
        }
    }
}

unsigned long PFrameListener::playedMilliseconds() const
{
    // Paused time is no play time.
    return playClock->getMilliseconds() - pause.pausedMilliseconds();
}

unsigned long PFrameListener::playedSeconds() const
{
    return playedMilliseconds() / MILLISECONDS_PER_SECOND;
}

void PFrameListener::refreshPlayClock()
{
    setCaption(media::CLOCK_ELEMENT, text::CLOCK_PREFIX + Ogre::StringConverter::toString(playedSeconds()));
}
