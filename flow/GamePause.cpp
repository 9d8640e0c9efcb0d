// The pause key, the panel and the engine's controller clock.
#include "flow/GamePause.h"

#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/PlayerTexts.h"

#include <OgreControllerManager.h>
#include <OgreOverlay.h>

GamePause::GamePause()
    : panel(findOverlay(media::PAUSE_OVERLAY)), isPaused(false), keyWasDown(false), pausedTotal(0),
      pausedSince(0), timeFactorBefore(1)
{
}

GamePause::~GamePause()
{
    // The controllers and the panel belong to the engine and outlive this game: a game that
    // ends paused leaves them as it found them.
    if (isPaused) setPaused(false, pausedSince);
}

void GamePause::readKey(bool keyDown, bool inPlay, unsigned long clockMilliseconds)
{
    const bool pressed = keyDown && !keyWasDown;
    keyWasDown = keyDown;
    if (pressed && inPlay) setPaused(!isPaused, clockMilliseconds);
}

void GamePause::pauseFor(const char* reason, unsigned long clockMilliseconds)
{
    if (!isPaused) setPaused(true, clockMilliseconds, reason);
}

void GamePause::setPaused(bool on, unsigned long clockMilliseconds, const char* reason)
{
    isPaused = on;
    Ogre::ControllerManager& controllers = Ogre::ControllerManager::getSingleton();
    if (on) {
        // Laid out once a pause, never in its frames.
        setCaption(media::PAUSE_HINT_ELEMENT, reason + std::string(text::PAUSE_HINT_PREFIX) + keyName + text::PAUSE_HINT_SUFFIX);
        pausedSince = clockMilliseconds;
        timeFactorBefore = controllers.getTimeFactor();
        controllers.setTimeFactor(0);
        panel->show();
    } else {
        pausedTotal += clockMilliseconds - pausedSince;
        controllers.setTimeFactor(timeFactorBefore);
        panel->hide();
    }
}
