// Making entities and effects from the media, and setting materials, so that anything the
// media lack stops start-up with an engine exception naming it. This engine version only logs
// a missing material and draws a plain white one instead, which no player should meet.
#pragma once

#include <OgrePrerequisites.h>

#include <string>

// From now on every mesh that loads has its material names checked as they are read.
void watchMeshMaterials();

// The entity, after checking that every material its mesh brings exists.
Ogre::Entity* createEntity(Ogre::SceneManager* sceneMgr, const std::string& name,
                           const std::string& mesh);

// The particle system, after checking that its template's material exists.
Ogre::ParticleSystem* createParticleSystem(Ogre::SceneManager* sceneMgr, const std::string& name,
                                           const std::string& templateName);

// A template used only late in a game is checked at start-up instead.
void requireParticleTemplate(const std::string& templateName);

void applyMaterial(Ogre::Entity* entity, const std::string& material);
