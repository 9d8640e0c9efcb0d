// See-through copies of the game's materials: blended over what lies behind them, hiding none of
// it. Made once per name and shared from then on (materials outlive a game world).
#pragma once

#include <OgrePrerequisites.h>

// The copy of `material` named after it with `suffix`, drawn at `alpha`.
Ogre::MaterialPtr seeThroughCopy(const Ogre::MaterialPtr& material, const char* suffix, float alpha);
// Sets how opaque every pass of a see-through copy is drawn.
void setSeeThroughAlpha(const Ogre::MaterialPtr& copy, float alpha);
