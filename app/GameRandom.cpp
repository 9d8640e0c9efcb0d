// The C library's unseeded sequence, from a table of the game's own.
#include "app/GameRandom.h"

namespace {
// The seed rand() behaves as if it had before any srand().
constexpr unsigned int UNSEEDED = 1;
}  // namespace

GameRandom::GameRandom() : stateTable{}, state{}
{
    // A table of the unseeded generator's size makes the same generator, seeded as it is.
    initstate_r(UNSEEDED, stateTable, STATE_BYTES, &state);
    Ogre::Math::SetRandomValueProvider(this);
}

GameRandom::~GameRandom()
{
    Ogre::Math::SetRandomValueProvider(nullptr);
}

int GameRandom::next()
{
    std::int32_t value = 0;
    random_r(&state, &value);
    return value;
}

float GameRandom::getRandomUnit()
{
    return static_cast<float>(next()) / static_cast<float>(RAND_MAX);
}
