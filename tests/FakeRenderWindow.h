// A render window with a size and viewports but nothing behind it, so the world and the
// frame listener can be built in-process without a display.
#pragma once

#include <OgreRenderWindow.h>
#include <OgreViewport.h>

class FakeRenderWindow : public Ogre::RenderWindow {
public:
    FakeRenderWindow(unsigned int width, unsigned int height)
    {
        mName = "FakeRenderWindow";
        mWidth = width;
        mHeight = height;
        mActive = true;
    }

    void create(const Ogre::String&, unsigned int width, unsigned int height, bool,
                const Ogre::NameValuePairList*) override
    {
        mWidth = width;
        mHeight = height;
    }
    void destroy() override { closed = true; }
    void resize(unsigned int width, unsigned int height) override
    {
        mWidth = width;
        mHeight = height;
        for (auto& viewport : mViewportList) viewport.second->_updateDimensions();
    }
    void reposition(int, int) override {}
    bool isClosed() const override { return closed; }
    void copyContentsToMemory(const Ogre::Box&, const Ogre::PixelBox&, FrameBuffer) override {}
    bool requiresTextureFlipping() const override { return false; }

private:
    bool closed = false;
};
