// Draws, once and unseen, everything that play shows only late (the pig, the portal, the green
// marker, the ghost crate, the see-through hull, the pickup fire, the turbo flames, the finale's
// fireworks), so that the renderer builds their drawing states behind the title instead of in
// the middle of play. One part after each frame shown (a share of the course as the finale
// shows it, or one effect), so that no frame waits for them all.
#pragma once

#include <OgreFrameListener.h>
#include <OgrePrerequisites.h>

class EffectWarmUp : public Ogre::FrameListener {
public:
    EffectWarmUp(Ogre::RenderWindow* window, Ogre::SceneManager* sceneMgr, Ogre::Camera* camera);

    // From the first title frame on the screen: the next part, once per frame; after the
    // last one it leaves the loop.
    bool frameEnded(const Ogre::FrameEvent& event) override;

    // How many frames the warm-up takes: the course's shares, then one effect each.
    static int partCount();

private:
    void drawUnseen(int part);
    // The copy of one effect, made on the node.
    void makeCopy(int effect, Ogre::SceneNode* node);

    Ogre::RenderWindow* window;
    Ogre::SceneManager* sceneMgr;
    Ogre::Camera* camera;
    int nextPart = 0;
};
