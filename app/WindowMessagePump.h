// Runs the window-system message pump once per frame, which this engine version does not
// do by itself: without it resizes are missed and the close button is ignored.
#pragma once

#include <OgreFrameListener.h>
#include <OgrePrerequisites.h>

class WindowMessagePump : public Ogre::FrameListener {
public:
    explicit WindowMessagePump(Ogre::RenderWindow* window);
    ~WindowMessagePump() override;

    // False once the window is closed, so no frame is drawn into a destroyed window.
    bool frameStarted(const Ogre::FrameEvent& event) override;

private:
    Ogre::RenderWindow* window;
};
