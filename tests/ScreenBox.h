// An overlay element's place on the screen, in fractions of the window, and how two places
// stand to each other. Every HUD element is laid out in relative metrics, where a child's place
// is measured from its parent's; the engine's own derived position needs a viewport, which the
// in-process engine does not have.
#pragma once

#include <OgreOverlayContainer.h>
#include <OgreOverlayElement.h>
#include <OgreVector.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

struct ScreenBox {
    float left, top, right, bottom;

    static ScreenBox of(Ogre::OverlayElement* e)
    {
        float left = 0, top = 0;
        for (Ogre::OverlayElement* at = e; at; at = at->getParent()) {
            EXPECT_EQ(at->getMetricsMode(), Ogre::GMM_RELATIVE) << at->getName();
            left += at->getLeft();
            top += at->getTop();
        }
        return {left, top, left + e->getWidth(), top + e->getHeight()};
    }
    bool holds(const Ogre::Vector2& p) const { return p.x > left && p.x < right && p.y > top && p.y < bottom; }
    bool overlaps(const ScreenBox& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool inside(const ScreenBox& f, float slack = 1e-4f) const
    {
        return left >= f.left - slack && right <= f.right + slack && top >= f.top - slack && bottom <= f.bottom + slack;
    }
    float gapTo(const ScreenBox& o) const
    {
        const float across = std::max({0.0f, o.left - right, left - o.right});
        const float down = std::max({0.0f, o.top - bottom, top - o.bottom});
        return std::max(across, down);
    }
};

inline std::ostream& operator<<(std::ostream& out, const ScreenBox& b)
{
    return out << "[" << b.left << ", " << b.top << " - " << b.right << ", " << b.bottom << "]";
}
