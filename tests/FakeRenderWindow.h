// A render window with a size and viewports but nothing behind it, so the world and the
// frame listener can be built in-process without a display.
#pragma once

#include <OgreRenderSystem.h>
#include <OgreRenderSystemCapabilities.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreViewport.h>

#include <functional>

// Only ever active while a viewport is made: the engine's viewport asks the render system
// for its default material scheme, and nothing else in the tests may see a render system.
class ViewportOnlyRenderSystem : public Ogre::RenderSystem {
public:
    // Fills in the capabilities here because initialiseFromRenderSystemCapabilities() below is
    // empty and would set nothing.
    ViewportOnlyRenderSystem()
    {
        // The fixed-function pipeline keeps the viewport on the default material scheme.
        mRealCapabilities = new Ogre::RenderSystemCapabilities;
        mRealCapabilities->setCapability(Ogre::RSC_FIXED_FUNCTION);
        // getCapabilities() reads mCurrentCapabilities, so it must point at the set built above
        // before a viewport asks. Both pointers share one object, which the base class deletes
        // through mRealCapabilities.
        mCurrentCapabilities = mRealCapabilities;
    }
    const Ogre::String& getName() const override { return name; }
    void setConfigOption(const Ogre::String&, const Ogre::String&) override {}
    // The factory methods here make nothing and return null, so code that needs a query, a
    // multi-render target or a depth buffer can't run against this system.
    Ogre::HardwareOcclusionQuery* createHardwareOcclusionQuery() override { return nullptr; }
    Ogre::String validateConfigOptions() override { return ""; }
    Ogre::RenderSystemCapabilities* createRenderSystemCapabilities() const override { return nullptr; }
    Ogre::MultiRenderTarget* createMultiRenderTarget(const Ogre::String&) override { return nullptr; }
    void _setSampler(size_t, Ogre::Sampler&) override {}
    void _setTexture(size_t, bool, const Ogre::TexturePtr&) override {}
    void setColourBlendState(const Ogre::ColourBlendState&) override {}
    void _setAlphaRejectSettings(Ogre::CompareFunction, unsigned char, bool) override {}
    Ogre::DepthBuffer* _createDepthBufferFor(Ogre::RenderTarget*) override { return nullptr; }
    void _endFrame() override {}
    void _setViewport(Ogre::Viewport*) override {}
    void _setCullingMode(Ogre::CullingMode) override {}
    void _setDepthBufferParams(bool, bool, Ogre::CompareFunction) override {}
    void _setDepthBias(float, float) override {}
    void _convertProjectionMatrix(const Ogre::Matrix4& matrix, Ogre::Matrix4& dest, bool) override
    {
        // The projection passes through unchanged, as no depth range or handedness has to be
        // matched when nothing is rasterised.
        dest = matrix;
    }
    void _setPolygonMode(Ogre::PolygonMode) override {}
    void setStencilCheckEnabled(bool) override {}
    void setStencilBufferParams(Ogre::CompareFunction, Ogre::uint32, Ogre::uint32, Ogre::uint32,
                                Ogre::StencilOperation, Ogre::StencilOperation,
                                Ogre::StencilOperation, bool, bool) override {}
    void bindGpuProgramParameters(Ogre::GpuProgramType, const Ogre::GpuProgramParametersPtr&,
                                  Ogre::uint16) override {}
    void setScissorTest(bool, const Ogre::Rect&) override {}
    void clearFrameBuffer(unsigned int, const Ogre::ColourValue&, Ogre::Real, unsigned short) override {}
    Ogre::Real getHorizontalTexelOffset() override { return 0; }
    Ogre::Real getVerticalTexelOffset() override { return 0; }
    Ogre::Real getMinimumDepthInputValue() override { return 0; }
    Ogre::Real getMaximumDepthInputValue() override { return 1; }
    void _setRenderTarget(Ogre::RenderTarget*) override {}
    void beginProfileEvent(const Ogre::String&) override {}
    void endProfileEvent() override {}
    void markProfileEvent(const Ogre::String&) override {}
    void initialiseFromRenderSystemCapabilities(Ogre::RenderSystemCapabilities*,
                                                Ogre::RenderTarget*) override {}

private:
    // Kept as a member because getName() returns a reference, which must stay valid after the
    // call.
    Ogre::String name = "Viewport-only render system";
};

class FakeRenderWindow : public Ogre::RenderWindow {
public:
    // Sets the size at once, so viewports can be added without calling create() first: their pixel
    // dimensions are worked out from mWidth and mHeight.
    FakeRenderWindow(unsigned int width, unsigned int height)
    {
        mName = "FakeRenderWindow";
        mWidth = width;
        mHeight = height;
        mActive = true;
    }

    // Lends Root the render system just while the base class builds the viewport. Root must
    // already exist, and afterwards it has no render system, whatever it had before.
    Ogre::Viewport* addViewport(Ogre::Camera* camera, int zOrder, float left, float top, float width,
                                float height) override
    {
        Ogre::Root& root = Ogre::Root::getSingleton();
        root.setRenderSystem(&viewportOnly);
        Ogre::Viewport* viewport = Ogre::RenderWindow::addViewport(camera, zOrder, left, top, width, height);
        // The viewport has taken its scheme by now. Clearing the pointer also keeps Root from
        // holding on to a member of this window once the window is gone.
        root.setRenderSystem(nullptr);
        return viewport;
    }

    // Takes just the new size; the name, full-screen flag and parameters are ignored.
    void create(const Ogre::String&, unsigned int width, unsigned int height, bool,
                const Ogre::NameValuePairList*) override
    {
        mWidth = width;
        mHeight = height;
    }
    // Just marks the window closed: its size and viewports stay usable until the object itself is
    // destroyed.
    void destroy() override { closed = true; }
    void resize(unsigned int width, unsigned int height) override
    {
        mWidth = width;
        mHeight = height;
        // Viewports store relative sizes, so their pixel sizes must be recomputed after the new
        // width and height are set: one of relative width 0.5 goes from 512 to 320 pixels when the
        // window shrinks from 1024 to 640. Listeners aren't told; the tests call windowResized()
        // themselves.
        for (auto& viewport : mViewportList) viewport.second->_updateDimensions();
    }
    void reposition(int, int) override {}
    bool isClosed() const override { return closed; }
    void copyContentsToMemory(const Ogre::Box&, const Ogre::PixelBox&, FrameBuffer) override {}
    bool requiresTextureFlipping() const override { return false; }
    // Nothing is drawn: a test that wants to see what a drawing would meet sets onUpdate.
    void update(bool swapBuffers) override
    {
        // Calling an empty std::function throws, hence the check. The base update() isn't called,
        // so no viewport is rendered.
        if (onUpdate) onUpdate(swapBuffers);
    }

    std::function<void(bool swapBuffers)> onUpdate;

private:
    bool closed = false;
    // Destroyed before the base class deletes the viewports, which is fine because Root no longer
    // points to it by then.
    ViewportOnlyRenderSystem viewportOnly;
};
