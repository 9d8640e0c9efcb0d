// A random source with a script: tests that need a known layout hand it to the engine,
// which the game itself never does. Counts the draws so their order can be checked.
#pragma once

#include <OgreMath.h>

#include <functional>

class ScriptedRandom : public Ogre::Math::RandomValueProvider {
public:
    // unitForDraw(n) gives the unit value of the n-th draw, counted from 0.
    explicit ScriptedRandom(std::function<float(int)> unitForDraw) : unitForDraw(std::move(unitForDraw))
    {
        Ogre::Math::SetRandomValueProvider(this);
    }
    ~ScriptedRandom() override { Ogre::Math::SetRandomValueProvider(nullptr); }

    float getRandomUnit() override { return unitForDraw(draws++); }

    int draws = 0;

private:
    std::function<float(int)> unitForDraw;
};
