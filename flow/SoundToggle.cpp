// The mute key and its panel.
#include "flow/SoundToggle.h"

#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/PlayerFile.h"
#include "common/PlayerTexts.h"

#include <OgreOverlay.h>

namespace {
// Long enough to read, short enough not to linger over play.
constexpr float SOUND_PANEL_SECONDS = 1.5f;
}  // namespace

SoundToggle::SoundToggle()
    : panel(findOverlay(media::SOUND_OVERLAY)), keyWasDown(false), panelSecondsLeft(0)
{
    // Written now, so that media without the caption stop start-up rather than the first M.
    setCaption(media::SOUND_CAPTION_ELEMENT, "");
}

SoundToggle::~SoundToggle()
{
    // The panel belongs to the engine and outlives this game.
    panel->hide();
}

void SoundToggle::readKey(bool keyDown, float elapsedSeconds)
{
    const bool pressed = keyDown && !keyWasDown;
    keyWasDown = keyDown;
    if (pressed) {
        // A file that cannot be written still holds the new choice for this game.
        if (file) file->keepMuted(!file->values().muted);
        setCaption(media::SOUND_CAPTION_ELEMENT, muted() ? text::SOUND_OFF : text::SOUND_ON);
        panel->show();
        panelSecondsLeft = SOUND_PANEL_SECONDS;
        return;
    }
    if (panelSecondsLeft <= 0) return;
    panelSecondsLeft -= elapsedSeconds;
    if (panelSecondsLeft <= 0) panel->hide();
}

bool SoundToggle::muted() const
{
    return file && file->values().muted;
}
