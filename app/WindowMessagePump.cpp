// Registers the render window with the message pump and pumps it every frame.
#include "app/WindowMessagePump.h"

#include "app/XFaultTrap.h"

#include <Bites/OgreWindowEventUtilities.h>
#include <OgreRenderWindow.h>

WindowMessagePump::WindowMessagePump(Ogre::RenderWindow* window) : window(window)
{
    OgreBites::WindowEventUtilities::_addRenderWindow(window);
}

WindowMessagePump::~WindowMessagePump()
{
    OgreBites::WindowEventUtilities::_removeRenderWindow(window);
}

bool WindowMessagePump::frameStarted(const Ogre::FrameEvent&)
{
    OgreBites::WindowEventUtilities::messagePump();
    // An X error since the last frame (the window destroyed by another client, say) ends
    // the game before anything more is drawn.
    throwIfXFailed();
    return !window->isClosed();
}
