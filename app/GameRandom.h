// The engine's random source while the game runs: the C library's own unseeded sequence, drawn
// from a state of the game's own that no library in the process can advance.
#pragma once

#include <OgreMath.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The course is scattered from the engine's random draws, and a library loaded at start-up may
// draw from the C library's one shared sequence first (the sound server's client does, in a
// home it has never seen): the course would then stand elsewhere. This source gives exactly
// the numbers rand() gives before anyone seeds it, to the engine alone, for as long as it lives.
class GameRandom : public Ogre::Math::RandomValueProvider {
public:
    GameRandom();
    ~GameRandom() override;
    GameRandom(const GameRandom&) = delete;
    GameRandom& operator=(const GameRandom&) = delete;

    // The engine's own unit from rand(), float(rand()) / float(RAND_MAX), from this sequence.
    float getRandomUnit() override;
    // The next number of the sequence, as rand() would give it.
    int next();

private:
    // The C library's generator keeps its state in a table this size when rand() is unseeded.
    static constexpr std::size_t STATE_BYTES = 128;
    char stateTable[STATE_BYTES];
    random_data state;
};
