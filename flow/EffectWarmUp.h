// Draws, once and unseen, everything that play shows only late (the pig, the portal, the green
// marker, the ghost crate, the see-through hull, the pickup fire, the turbo flames, the finale's
// fireworks), so that the renderer builds their drawing states behind the title instead of in
// the middle of play.
#pragma once

#include <OgreFrameListener.h>
#include <OgrePrerequisites.h>

class EffectWarmUp : public Ogre::FrameListener {
public:
    EffectWarmUp(Ogre::RenderWindow* window, Ogre::SceneManager* sceneMgr, Ogre::Camera* camera);

    // Once the first title frame is on the screen: warms up and leaves the loop.
    bool frameEnded(const Ogre::FrameEvent& event) override;

private:
    void drawUnseen();

    Ogre::RenderWindow* window;
    Ogre::SceneManager* sceneMgr;
    Ogre::Camera* camera;
};
