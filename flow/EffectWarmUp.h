// Draws, once and unseen, everything that play shows only late (the pig, the portal, the green
// marker, the ghost crate, the see-through hull, the pickup fire, the turbo flames, the finale's
// fireworks), so that the renderer builds their drawing states behind the title instead of in
// the middle of play. One drawing state after each frame shown (the course's objects of one
// material as the finale shows them, or one material of one effect), so that no frame waits for
// more than one state to be built.
#pragma once

#include <OgreFrameListener.h>
#include <OgrePrerequisites.h>

#include <string>
#include <vector>

class EffectWarmUp : public Ogre::FrameListener {
public:
    // Plans its parts from the course as it stands: built before the first frame.
    EffectWarmUp(Ogre::RenderWindow* window, Ogre::SceneManager* sceneMgr, Ogre::Camera* camera);

    // From the first title frame on the screen: the next part, once per frame; after the last
    // one it leaves the loop.
    bool frameEnded(const Ogre::FrameEvent& event) override;

    // The parts: one for each set of materials the course's objects have, and one for each
    // material of each effect.
    int partCount() const;
    bool finished() const { return nextPart == parts.size(); }

private:
    struct Part {
        // Without a copy: the course's objects whose materials read so, in order.
        std::vector<std::string> materials;
        // Otherwise the effect whose copy is drawn, and which of its sub-entities alone.
        int copy = NO_COPY;
        unsigned subEntity = 0;
    };
    static constexpr int NO_COPY = -1;

    void planCourse();
    void planCopies();
    void drawUnseen(const Part& part);
    // The copy of one effect, made on the node, showing only the given sub-entity.
    void makeCopy(int effect, unsigned subEntity, Ogre::SceneNode* node);

    Ogre::RenderWindow* window;
    Ogre::SceneManager* sceneMgr;
    Ogre::Camera* camera;
    std::vector<Part> parts;
    std::size_t nextPart = 0;
};
