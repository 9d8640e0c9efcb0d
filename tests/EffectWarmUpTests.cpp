// The warm-up behind the title: it draws every late effect once, inside the camera's view,
// without showing that drawing, and leaves nothing behind; one drawing state a part, one part
// after each title frame shown, none before the first one.
#include "tests/HeadlessEngine.h"

#include "common/MediaNames.h"
#include "flow/EffectWarmUp.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreParticleSystem.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreViewport.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {
// What the warm-up's drawing met: meshes and materials of visible entities in view, and the
// templates' materials of particle systems in view with particles out.
struct Drawing {
    int calls = 0;
    // The drawings in each frame, the most copies any one drawing held, and the most sets of
    // materials (drawing states) any one drawing held.
    std::vector<int> callsInFrame;
    std::size_t mostCopies = 0;
    std::size_t mostStates = 0;
    bool swapped = false;
    // The share of the window the drawing covered, and whether the overlays were on.
    float width = 0, height = 0;
    bool overlays = false;
    std::set<std::string> meshes;
    std::set<std::string> materials;
    std::set<std::string> particleMaterials;
    std::size_t movables = 0;
    // Whether the game's own camera drew, and where the drawing camera stood and looked.
    bool gameCamera = true;
    Ogre::Vector3 cameraPlace = Ogre::Vector3::ZERO;
    Ogre::Vector3 cameraDirection = Ogre::Vector3::ZERO;
};

std::size_t movableCount(Ogre::SceneManager* sceneMgr)
{
    return sceneMgr->getMovableObjects("Entity").size() + sceneMgr->getMovableObjects("ParticleSystem").size();
}

class EffectWarmUpTest : public ::testing::Test {
protected:
    EffectWarmUpTest() : warmUp(&world.window, world.sceneMgr(), world.camera())
    {
        world.startListener();
        world.updateSceneGraph();
        before = movableCount(world.sceneMgr());
        world.window.onUpdate = [this](bool swapBuffers) { look(swapBuffers); };
        Ogre::Root::getSingleton().addFrameListener(&warmUp);
    }

    ~EffectWarmUpTest() override
    {
        Ogre::Root::getSingleton().removeFrameListener(&warmUp);
        world.window.onUpdate = nullptr;
    }

    // Frames of the render loop, counting the warm-up's drawings in each.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int before = drawing.calls;
            ASSERT_TRUE(world.frame(0.016f));
            drawing.callsInFrame.push_back(drawing.calls - before);
        }
    }

    void look(bool swapBuffers)
    {
        ++drawing.calls;
        drawing.swapped = drawing.swapped || swapBuffers;
        drawing.movables = movableCount(world.sceneMgr());
        drawing.mostCopies = std::max(drawing.mostCopies, drawing.movables - before);
        const Ogre::Viewport* viewport = world.window.getViewport(0);
        drawing.width = viewport->getWidth();
        drawing.height = viewport->getHeight();
        drawing.overlays = viewport->getOverlaysEnabled();
        drawing.gameCamera = viewport->getCamera() == world.camera();
        world.updateSceneGraph();
        // What the window draws is what the viewport's camera sees.
        Ogre::Camera* camera = viewport->getCamera();
        drawing.cameraPlace = camera->getDerivedPosition();
        drawing.cameraDirection = camera->getDerivedDirection();
        // What each object in view is drawn with: its shown sub-entities' materials.
        std::set<std::vector<std::string>> states;
        for (const auto& entry : world.sceneMgr()->getMovableObjects("Entity")) {
            auto* entity = static_cast<Ogre::Entity*>(entry.second);
            if (!entity->isVisible() || !camera->isVisible(entity->getWorldBoundingBox(true))) continue;
            drawing.meshes.insert(entity->getMesh()->getName());
            std::vector<std::string> state;
            for (std::size_t i = 0; i < entity->getNumSubEntities(); ++i) {
                if (!entity->getSubEntity(i)->isVisible()) continue;
                drawing.materials.insert(entity->getSubEntity(i)->getMaterialName());
                state.push_back(entity->getSubEntity(i)->getMaterialName());
            }
            if (!state.empty()) states.insert(state);
        }
        for (const auto& entry : world.sceneMgr()->getMovableObjects("ParticleSystem")) {
            auto* system = static_cast<Ogre::ParticleSystem*>(entry.second);
            if (!system->isVisible() || system->getNumParticles() == 0) continue;
            if (!camera->isVisible(system->getWorldBoundingBox(true))) continue;
            drawing.particleMaterials.insert(system->getMaterialName());
            states.insert({system->getMaterialName()});
        }
        drawing.mostStates = std::max(drawing.mostStates, states.size());
    }

    World world;
    EffectWarmUp warmUp;
    Drawing drawing;
    std::size_t before = 0;
};

// Nothing is drawn before the first title frame is on the screen: every start would wait for it.
TEST_F(EffectWarmUpTest, DrawsNothingBeforeTheFirstFrameIsShown)
{
    Ogre::FrameEvent event{0.016f, 0.016f};
    ASSERT_TRUE(Ogre::Root::getSingleton()._fireFrameStarted(event));
    EXPECT_EQ(drawing.calls, 0);
    ASSERT_TRUE(Ogre::Root::getSingleton()._fireFrameEnded(event));
    EXPECT_EQ(drawing.calls, 1);
}

// One part after each frame (the course's objects of one set of materials, or one material of
// one effect's copy), so that no frame waits for more than one state to be built; drawn into a
// corner of the window, and the window given back whole with its overlays.
TEST_F(EffectWarmUpTest, DrawsOneStateAPartOnePartAFrameUnswappedAndLeavesNothingBehind)
{
    frames(warmUp.partCount() - 1);
    EXPECT_FALSE(warmUp.finished());
    frames(4);
    EXPECT_TRUE(warmUp.finished());
    EXPECT_EQ(drawing.calls, warmUp.partCount());
    for (std::size_t frame = 0; frame < drawing.callsInFrame.size(); ++frame)
        EXPECT_EQ(drawing.callsInFrame[frame], frame < std::size_t(warmUp.partCount()) ? 1 : 0) << "frame " << frame;
    EXPECT_EQ(drawing.mostStates, 1u);
    EXPECT_EQ(drawing.mostCopies, 1u);
    EXPECT_FALSE(drawing.swapped) << "the warm-up's drawing reached the screen";
    EXPECT_GT(drawing.movables, before);
    EXPECT_EQ(movableCount(world.sceneMgr()), before);
    EXPECT_EQ(world.sceneMgr()->getCameras().size(), 1u);
    EXPECT_LT(drawing.width, 0.1f);
    EXPECT_LT(drawing.height, 0.1f);
    EXPECT_FALSE(drawing.overlays);
    const Ogre::Viewport* viewport = world.window.getViewport(0);
    EXPECT_EQ(viewport->getCamera(), world.camera());
    EXPECT_EQ(world.camera()->getViewport(), viewport);
    EXPECT_EQ(viewport->getWidth(), 1.0f);
    EXPECT_EQ(viewport->getHeight(), 1.0f);
    EXPECT_TRUE(viewport->getOverlaysEnabled());
}

// The finale's first frame shows the whole course from its vantage point: the warm-up draws
// that view, and play goes on from the camera's own place and aim.
TEST_F(EffectWarmUpTest, DrawsTheFinaleViewAndPutsTheCameraBack)
{
    Ogre::Camera* camera = world.camera();
    Ogre::SceneNode* node = camera->getParentSceneNode();
    ASSERT_NE(node, nullptr);
    const Ogre::Quaternion aim = camera->getDerivedOrientation();
    const Ogre::Vector3 place = camera->getDerivedPosition();
    frames(3);
    // Drawn by a camera of the warm-up's own: the game's camera is never moved.
    EXPECT_FALSE(drawing.gameCamera);
    // The finale's view: 80 units behind its vantage node, as the camera hangs behind the chase
    // rig's eye, aimed at the gate.
    EXPECT_TRUE(drawing.cameraPlace.positionEquals(Ogre::Vector3(-600, 800, -1220), 1e-3f)) << drawing.cameraPlace;
    const Ogre::Vector3 towardGate = (Ogre::Vector3(0, 250, 0) - drawing.cameraPlace).normalisedCopy();
    EXPECT_TRUE(drawing.cameraDirection.positionEquals(towardGate, 1e-4f)) << drawing.cameraDirection;
    EXPECT_EQ(camera->getParentSceneNode(), node);
    world.updateSceneGraph();
    EXPECT_TRUE(camera->getDerivedOrientation().equals(aim, Ogre::Radian(1e-4f)));
    EXPECT_TRUE(camera->getDerivedPosition().positionEquals(place, 1e-3f));
}

struct LateEffect {
    const char* what;
    const char* mesh;      // nullptr: checked by material
    const char* material;
    bool particles;
};

class LateEffectTest : public EffectWarmUpTest, public ::testing::WithParamInterface<LateEffect> {};

TEST_P(LateEffectTest, IsDrawnInView)
{
    frames(warmUp.partCount());
    const LateEffect& effect = GetParam();
    if (effect.mesh) {
        EXPECT_EQ(drawing.meshes.count(effect.mesh), 1u);
    }
    const auto& materials = effect.particles ? drawing.particleMaterials : drawing.materials;
    EXPECT_EQ(materials.count(effect.material), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, LateEffectTest,
    ::testing::Values(LateEffect{"pig", media::PIG_MESH, media::PIG_SKIN_MATERIAL, false},
                      LateEffect{"portal", media::PORTAL_MESH, media::PORTAL_MATERIAL, false},
                      LateEffect{"green_marker", media::MARKER_MESH, media::VISITED_MATERIAL, false},
                      LateEffect{"ghost_crate", media::CRATE_MESH, media::CRATE_MATERIAL, false},
                      LateEffect{"see_through_hull", media::SHIP_MESH, "SFighter/Hull/SeeThrough", false},
                      LateEffect{"pickup_fire", nullptr, media::FIRE_PARTICLE_MATERIAL, true},
                      LateEffect{"turbo_flames", nullptr, media::TRAIL_PARTICLE_MATERIAL, true},
                      LateEffect{"fireworks", nullptr, media::SPARK_PARTICLE_MATERIAL, true}),
    [](const ::testing::TestParamInfo<LateEffect>& info) { return std::string(info.param.what); });
}  // namespace
