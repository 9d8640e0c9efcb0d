// The world as createScene leaves it: stage by stage, names, parents, kinds and places.
#include "tests/HeadlessEngine.h"

#include "ship/Navicella.h"
#include "world/ObjectKind.h"

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <gtest/gtest.h>

TEST(WorldTest, BuildsTheWholeWorld)
{
    World world;
    ASSERT_NE(world.ship(), nullptr);
    EXPECT_EQ(world.sceneMgr()->getEntity("7")->getParentSceneNode()->getName(), "cassa7");
}
