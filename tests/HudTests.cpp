// The HUD messages as a player sees them: each on a dark band that is up exactly while its text
// is, and neither band over the ship, its flames or the path ahead, at every window shape the
// game may be given, at rest, cruising, at turbo speed and as the pig.
#include "tests/HeadlessEngine.h"
#include "tests/ScreenBox.h"

#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/PlayerTexts.h"
#include "ship/MalusKinds.h"
#include "ship/Navicella.h"
#include "ship/ShipTuning.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float FRAME_SECONDS = 1 / 60.0f;
// The chase camera closes 9% of its distance a frame: after this many it has all but arrived.
constexpr int SETTLE_FRAMES = 120;
// Long enough at 10 more units a second each frame to reach even the turbo's top speed.
constexpr int THRUST_FRAMES = 300;
// Points along the path ahead of the nose, in world units, out to where it meets the sky.
const float PATH_AHEAD_UNITS[] = {300, 1000, 3000, 10000, 30000};

const char* const BACKED_TEXTS[] = {media::MESSAGE_ELEMENT, media::COUNTDOWN_ELEMENT};

Ogre::OverlayElement* element(const std::string& name)
{
    return Ogre::OverlayManager::getSingleton().getOverlayElement(name);
}

Ogre::OverlayElement* backingOf(const std::string& text)
{
    return element(text + media::BACKING_SUFFIX);
}

// Enters play through the screens, as a player does.
void enterPlay(World& world, PFrameListener& listener)
{
    world.keyboard.hold(OIS::KC_RETURN);
    while (listener.screen != SCREEN_PLAY) ASSERT_TRUE(world.frame(0.1f));
    world.keyboard.release(OIS::KC_RETURN);
}

void run(World& world, int frames)
{
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(world.frame(FRAME_SECONDS));
}

enum class Flight { AtRest, Cruising, TurboCruising, AsThePig };

const char* nameOf(Flight flight)
{
    switch (flight) {
    case Flight::AtRest: return "at rest";
    case Flight::Cruising: return "cruising";
    case Flight::TurboCruising: return "at turbo speed";
    case Flight::AsThePig: return "as the pig";
    }
    return "";
}

void fly(World& world, Flight flight)
{
    if (flight == Flight::TurboCruising) world.keyboard.hold(OIS::KC_H);
    if (flight == Flight::AsThePig) world.keyboard.hold(OIS::KC_L);
    run(world, 1);
    world.keyboard.releaseAll();
    if (flight == Flight::Cruising || flight == Flight::TurboCruising) {
        world.mouse.hold(OIS::MB_Left);
        run(world, THRUST_FRAMES);
    }
    run(world, SETTLE_FRAMES);
    world.updateSceneGraph();
}

// The far end of an engine flame: as far back as the fastest, longest-lived particle gets.
float flameReachUnits()
{
    const Ogre::ParticleSystem* trail =
        Ogre::ParticleSystemManager::getSingleton().getTemplate(media::TRAIL_TEMPLATE);
    const Ogre::ParticleEmitter* emitter = trail->getEmitter(0);
    return emitter->getMaxParticleVelocity() * emitter->getMaxTimeToLive();
}

// What the bands must leave clear, as world points: the corners of the ship (or the pig) and of
// the flames, and the path ahead of the nose.
std::vector<Ogre::Vector3> mustStayClear(Navicella& ship, Flight flight)
{
    std::vector<Ogre::Vector3> points;
    Ogre::Entity* body = flight == Flight::AsThePig ? ship.pigEntity : ship.shipEntity;
    const Ogre::AxisAlignedBox box = body->getWorldBoundingBox(true);
    for (const Ogre::Vector3& corner : box.getAllCorners()) points.push_back(corner);
    const Ogre::Quaternion turn = ship.shipNode->_getDerivedOrientation();
    const Ogre::Vector3 back = turn * Ogre::Vector3(0, 0, -flameReachUnits());
    if (flight != Flight::AsThePig) {
        for (Ogre::SceneNode* nozzle : {ship.trailNodesSx[0], ship.trailNodesDx[0]}) {
            points.push_back(nozzle->_getDerivedPosition());
            points.push_back(nozzle->_getDerivedPosition() + back);
        }
    }
    const Ogre::Vector3 nose = turn * Ogre::Vector3::UNIT_Z;
    for (float ahead : PATH_AHEAD_UNITS)
        points.push_back(ship.shipNode->_getDerivedPosition() + nose * ahead);
    return points;
}

struct WindowSize {
    unsigned width, height;
};

// The shapes of window the configuration dialog offers: 4:3, 5:4, 16:10 and 16:9, small and large.
const WindowSize WINDOW_SIZES[] = {{800, 600}, {1024, 768}, {1280, 1024}, {1280, 800},
                                   {1680, 1050}, {1280, 720}, {1920, 1080}};
const Flight FLIGHTS[] = {Flight::AtRest, Flight::Cruising, Flight::TurboCruising, Flight::AsThePig};

}  // namespace

TEST(HudTest, EachMessageSitsOnItsOwnBandThatIsDownWhileTheTextIsEmpty)
{
    World world;
    for (const char* text : BACKED_TEXTS) {
        SCOPED_TRACE(text);
        Ogre::OverlayElement* backing = backingOf(text);
        // Drawn after its band, and inside it from top to bottom.
        EXPECT_EQ(element(text)->getParent(), backing);
        const ScreenBox band = ScreenBox::of(backing);
        const ScreenBox letters = ScreenBox::of(element(text));
        EXPECT_GE(letters.top, band.top);
        EXPECT_LE(letters.top + std::stof(element(text)->getParameter("char_height")), band.bottom);
        EXPECT_FALSE(backing->isVisible()) << "a band stands on the screen with no text";
        setCaption(text, "SEI STATO MAIALATO!");
        EXPECT_TRUE(backing->isVisible());
        setCaption(text, "");
        EXPECT_FALSE(backing->isVisible());
    }
}

TEST(HudTest, TheBandsComeAndGoWithTheTurboMessageAndItsCountdown)
{
    World world;
    PFrameListener& listener = world.startListener();
    enterPlay(world, listener);
    fly(world, Flight::TurboCruising);
    for (const char* text : BACKED_TEXTS) EXPECT_TRUE(backingOf(text)->isVisible()) << text;
    // Past the malus and its message.
    run(world, int((ship::MALUS_MESSAGE_SECONDS + 1) / FRAME_SECONDS));
    for (const char* text : BACKED_TEXTS) {
        EXPECT_EQ(captionOf(text), "") << text;
        EXPECT_FALSE(backingOf(text)->isVisible()) << text;
    }
}

// A mode switch under a malus takes the message line; the malus stays named under the clock
// for as long as its countdown runs, and its name goes with it, or when the mission is reported.
TEST(HudTest, EachMalusStaysNamedWhileItsCountdownRunsThroughAModeSwitch)
{
    for (const ship::MalusKind& kind : ship::MALUS_KINDS) {
        SCOPED_TRACE(kind.tag);
        World world;
        PFrameListener& listener = world.startListener();
        enterPlay(world, listener);
        Navicella& ship = *world.ship();
        EXPECT_EQ(captionOf(media::MALUS_TAG_ELEMENT), "");
        (ship.*kind.activate)();
        run(world, 1);
        EXPECT_EQ(captionOf(media::MALUS_TAG_ELEMENT), kind.tag);
        EXPECT_TRUE(backingOf(media::MALUS_TAG_ELEMENT)->isVisible());
        world.keyboard.hold(OIS::KC_SPACE);
        run(world, 1);
        world.keyboard.release(OIS::KC_SPACE);
        run(world, int((ship::MODE_MESSAGE_SECONDS + 0.5f) / FRAME_SECONDS));
        EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), "") << "the mode's message is still up";
        EXPECT_NE(captionOf(media::COUNTDOWN_ELEMENT), "") << "the countdown ended early";
        EXPECT_EQ(captionOf(media::MALUS_TAG_ELEMENT), kind.tag);
        // Once the countdown has run out, nothing is named.
        run(world, int(ship::MALUS_MESSAGE_SECONDS / FRAME_SECONDS));
        EXPECT_FALSE(ship.malusActive);
        EXPECT_EQ(captionOf(media::MALUS_TAG_ELEMENT), "");
        EXPECT_FALSE(backingOf(media::MALUS_TAG_ELEMENT)->isVisible());
    }
}

TEST(HudTest, TheMalusNameGoesWhenTheMissionIsReported)
{
    World world;
    PFrameListener& listener = world.startListener();
    enterPlay(world, listener);
    world.ship()->activateTurbo();
    run(world, 1);
    ASSERT_EQ(captionOf(media::MALUS_TAG_ELEMENT), text::TURBO_TAG);
    world.endLastDelivery();
    // From the very frame that reports it.
    run(world, 1);
    ASSERT_TRUE(listener.missionAccomplished);
    EXPECT_EQ(captionOf(media::MALUS_TAG_ELEMENT), "") << "named over the credits";
    run(world, 1);
    EXPECT_EQ(captionOf(media::MALUS_TAG_ELEMENT), "") << "named over the credits";
}

// A caption written again as it stands is left alone, and any other text is written: each text
// of a run of them reads back as written, its band up exactly while it is not empty.
TEST(HudTest, EveryCaptionWrittenReadsBackThoughOnlyChangesAreWritten)
{
    World world;
    const char* const captions[] = {"Tempo Rimanente: 10", "Tempo Rimanente: 10", "Tempo Rimanente: 1", "Tempo Rimanente: 10",
                                    "", "", "T", "Caf\xc3\xa9", "Caf\xc3\xa8", "Caf", "Tempo Rimanente: 9"};
    for (const char* caption : captions) {
        setCaption(media::COUNTDOWN_ELEMENT, caption);
        EXPECT_EQ(captionOf(media::COUNTDOWN_ELEMENT), caption);
        EXPECT_EQ(backingOf(media::COUNTDOWN_ELEMENT)->isVisible(), std::string(caption) != "") << caption;
    }
}

// A caption's width is the same measured from the text the game would write and from what the
// element shows, whatever its letters.
TEST(HudTest, ACaptionMeasuresTheSameFromItsTextAndFromTheElement)
{
    World world;
    PFrameListener& listener = world.startListener();
    const Ogre::OverlayElement* countdown = element(media::COUNTDOWN_ELEMENT);
    for (const char* caption : {"", "Tempo Rimanente: 7", "SEI STATO MAIALATO!", "Caf\xc3\xa9 \xe2\x82\xac 3"}) {
        SCOPED_TRACE(caption);
        setCaption(media::COUNTDOWN_ELEMENT, caption);
        EXPECT_FLOAT_EQ(listener.layout.textWidth(countdown), listener.layout.textWidth(countdown, caption));
    }
    EXPECT_GT(listener.layout.textWidth(countdown, "MM"), listener.layout.textWidth(countdown, "M"));
    // Without the game's renderer every letter is measured alike: a two-byte letter is one.
    EXPECT_FLOAT_EQ(listener.layout.textWidth(countdown, "\xc3\xa9"), listener.layout.textWidth(countdown, "e"))
        << "one letter, not two";
}

// Media whose text is another kind of element (a plate in the mode's place) stop start-up
// naming it, before anything measures it as a text.
TEST(HudTest, ALaidOutTextThatIsNoTextStopsStartUpNamingIt)
{
    World world;
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    auto* plate = static_cast<Ogre::OverlayContainer*>(element(media::STATUS_PLATE_ELEMENT));
    plate->removeChild(media::MODE_ELEMENT);
    overlays.destroyOverlayElement(media::MODE_ELEMENT);
    plate->addChild(overlays.createOverlayElement("Panel", media::MODE_ELEMENT));
    try {
        world.startListener();
        ADD_FAILURE() << "started with a plate for a text";
    } catch (const Ogre::Exception& e) {
        EXPECT_NE(e.getDescription().find(media::MODE_ELEMENT), std::string::npos) << e.getDescription();
    }
}

TEST(HudTest, NoBandCoversTheShipItsFlamesOrThePathAheadInAnyWindow)
{
    for (const WindowSize& size : WINDOW_SIZES) {
        for (Flight flight : FLIGHTS) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " " +
                         nameOf(flight));
            World world(true, size.width, size.height);
            PFrameListener& listener = world.startListener();
            enterPlay(world, listener);
            fly(world, flight);
            const Ogre::Matrix4 toScreen =
                world.camera()->getProjectionMatrix() * world.camera()->getViewMatrix();
            for (const Ogre::Vector3& point : mustStayClear(*world.ship(), flight)) {
                const Ogre::Vector4 clip = toScreen * Ogre::Vector4(point.x, point.y, point.z, 1);
                if (clip.w <= 0) continue;  // behind the camera
                const Ogre::Vector2 onScreen((clip.x / clip.w + 1) / 2, (1 - clip.y / clip.w) / 2);
                for (const char* text : BACKED_TEXTS) {
                    EXPECT_FALSE(ScreenBox::of(backingOf(text)).holds(onScreen))
                        << text << "'s band covers " << point << ", seen at " << onScreen;
                }
            }
        }
    }
}
