// The HUD's layout table, in the real game's window with its real fonts: every HUD state (each
// malus with its countdown, both modes' messages, the mission banner and the finale's line of
// the mission's time; the compass on screen, past each edge and corner, behind, above, below, in
// reach, on target; the step line; M's word on the sound; the pause; the title screen with and
// without a best time, and the controls screen) at every window shape from 640x480 to 1920x1200
// in 4:3, 5:4, 16:10, 16:9 and 21:9. No two visible texts, plates or marks overlap (a text
// stands inside its own plate, and the aim mark may sit inside the bracket it is lined up with),
// everything lies inside the window, the pips inside the safe margin, the corner plates one margin
// from their edges, and the compass label by its own bracket or pips.
// What is on screen is measured here from the elements themselves, as the engine draws them.
#include "tests/visual/VisualGame.h"

#include "tests/ScreenBox.h"
#include "tests/window/GameSession.h"
#include "tests/window/RunFolder.h"

#include "flow/ExtendedCamera.h"
#include "flow/MissionRecords.h"
#include "flow/PFrameListener.h"
#include "ship/MalusKinds.h"
#include "ship/Navicella.h"
#include "ship/ShipTuning.h"
#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/NodePosition.h"
#include "common/ObjectKind.h"
#include "common/PlayerTexts.h"
#include "common/SceneNames.h"

#include <OgreEntity.h>
#include <OgreFont.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayManager.h>
#include <OgrePanelOverlayElement.h>
#include <OgreRenderWindow.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTextAreaOverlayElement.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace visual;

namespace {

// The pips keep this far from the window's edges, in units of its height (across, of its width
// times the shape).
constexpr float PIP_MARGIN = 0.01f;
// The label stands by its mark: no farther from it than this, in units of the window's height.
constexpr float LABEL_REACH = 0.06f;
// The ship's spot for the compass cases: nothing else of the course near it.
const Ogre::Vector3 SHIP_SPOT(6000, -6000, 6000);
constexpr const char* TARGET_CRATE = "cassa3";
constexpr int SETTLE_TICKS = 3;
// Times of five digits: the widest a line of the records shows in any real game.
constexpr unsigned LONG_MISSION_SECONDS = 99999;

// One thing drawn on the HUD: a plate, a mark (an outline round something) or a text's letters.
struct Drawn {
    enum Kind { PLATE, MARK, TEXT };
    Ogre::OverlayElement* element;
    Kind kind;
    ScreenBox box;
};

// The letters as the engine sets them: each glyph as wide as its shape at the letter height, a
// space as wide as the element says, both narrower the wider the window.
ScreenBox lettersOf(Ogre::TextAreaOverlayElement* text, float windowShape)
{
    const Ogre::FontPtr& font = text->getFont();
    EXPECT_TRUE(font && font->isLoaded()) << text->getName();
    float width = 0;
    const Ogre::DisplayString caption = text->getCaption();
    for (auto at = caption.begin(); at != caption.end(); ++at) {
        const auto letter = at.getCharacter();
        width += letter == ' ' ? text->getSpaceWidth() : font->getGlyphAspectRatio(letter) * text->getCharHeight();
    }
    width /= windowShape;
    const ScreenBox place = ScreenBox::of(text);
    float left = place.left;
    if (text->getAlignment() == Ogre::TextAreaOverlayElement::Center) left -= width / 2;
    if (text->getAlignment() == Ogre::TextAreaOverlayElement::Right) left -= width;
    return {left, place.top, left + width, place.top + text->getCharHeight()};
}

void collect(Ogre::OverlayElement* e, float windowShape, std::vector<Drawn>& drawn)
{
    if (!e->isVisible()) return;
    const std::string type = e->getTypeName();
    if (type == "Panel") {
        auto* panel = static_cast<Ogre::PanelOverlayElement*>(e);
        if (!panel->isTransparent() && !panel->getMaterialName().empty()) drawn.push_back({e, Drawn::PLATE, ScreenBox::of(e)});
    } else if (type == "BorderPanel") {
        drawn.push_back({e, Drawn::MARK, ScreenBox::of(e)});
    } else if (type == "TextArea") {
        auto* text = static_cast<Ogre::TextAreaOverlayElement*>(e);
        if (!text->getCaption().empty()) drawn.push_back({e, Drawn::TEXT, lettersOf(text, windowShape)});
    }
    if (e->isContainer()) {
        for (const auto& child : static_cast<Ogre::OverlayContainer*>(e)->getChildren()) collect(child.second, windowShape, drawn);
    }
}

std::vector<Drawn> whatIsDrawn(float windowShape)
{
    std::vector<Drawn> drawn;
    auto overlays = Ogre::OverlayManager::getSingleton().getOverlayIterator();
    while (overlays.hasMoreElements()) {
        Ogre::Overlay* overlay = overlays.getNext();
        if (!overlay->isVisible()) continue;
        for (Ogre::OverlayContainer* top : overlay->get2DElements()) collect(top, windowShape, drawn);
    }
    return drawn;
}

bool within(Ogre::OverlayElement* e, Ogre::OverlayElement* ancestor)
{
    for (Ogre::OverlayElement* at = e->getParent(); at; at = at->getParent())
        if (at == ancestor) return true;
    return false;
}

bool named(const Drawn& d, const char* name) { return d.element->getName() == name; }

// Every rule of the table, for what is on screen now.
void checkLayout(float windowShape)
{
    const std::vector<Drawn> drawn = whatIsDrawn(windowShape);
    const ScreenBox window{0, 0, 1, 1};
    const Drawn* label = nullptr;
    std::vector<const Drawn*> marks;
    for (const Drawn& d : drawn) {
        EXPECT_TRUE(d.box.inside(window)) << d.element->getName() << " leaves the window: " << d.box;
        if (named(d, media::COMPASS_LABEL_PLATE_ELEMENT)) label = &d;
        if (named(d, media::COMPASS_BRACKET_ELEMENT)) marks.push_back(&d);
        for (const char* pip : media::COMPASS_PIP_ELEMENTS) {
            if (!named(d, pip)) continue;
            marks.push_back(&d);
            const ScreenBox safe{PIP_MARGIN / windowShape, PIP_MARGIN, 1 - PIP_MARGIN / windowShape, 1 - PIP_MARGIN};
            EXPECT_TRUE(d.box.inside(safe)) << pip << " outside the safe margin: " << d.box;
        }
    }
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            const Drawn& a = drawn[i];
            const Drawn& b = drawn[j];
            // A text on its plate: inside it, not beside it.
            if (within(a.element, b.element) || within(b.element, a.element)) {
                const Drawn& inner = within(a.element, b.element) ? a : b;
                const Drawn& outer = within(a.element, b.element) ? b : a;
                if (outer.kind == Drawn::PLATE) {
                    EXPECT_TRUE(inner.box.inside(outer.box)) << inner.element->getName() << " spills out of "
                                                             << outer.element->getName() << ": " << inner.box
                                                             << " on " << outer.box;
                }
                continue;
            }
            // Lined up, the aim mark sits inside the bracket: that is the cue.
            if ((named(a, media::AIM_ELEMENT) && named(b, media::COMPASS_BRACKET_ELEMENT)) ||
                (named(b, media::AIM_ELEMENT) && named(a, media::COMPASS_BRACKET_ELEMENT)))
                continue;
            EXPECT_FALSE(a.box.overlaps(b.box)) << a.element->getName() << " " << a.box << " overlaps "
                                                << b.element->getName() << " " << b.box;
        }
    }
    // The corner plates keep one margin from their edges: the mode plate as far in from the right
    // as the clock from the left, the malus's name under the clock as far in as the clock.
    const Drawn* clock = nullptr;
    for (const Drawn& d : drawn)
        if (named(d, media::CLOCK_PLATE_ELEMENT)) clock = &d;
    for (const Drawn& d : drawn) {
        if (!clock) break;
        EXPECT_GT(clock->box.left, 0.0f) << "the clock's plate touches the left edge";
        if (named(d, media::STATUS_PLATE_ELEMENT)) {
            EXPECT_NEAR(1 - d.box.right, clock->box.left, 1e-4f)
                << d.element->getName() << " " << d.box << " is not as far from the right edge as the clock's plate "
                << clock->box << " is from the left";
        }
        if (named(d, media::MALUS_TAG_PLATE_ELEMENT)) {
            EXPECT_NEAR(d.box.left, clock->box.left, 1e-4f) << d.element->getName() << " " << d.box
                                                            << " is not lined up under the clock's plate " << clock->box;
        }
    }
    if (label) {
        ASSERT_FALSE(marks.empty()) << "a compass label with neither bracket nor pips";
        float nearest = 1;
        for (const Drawn* mark : marks) nearest = std::min(nearest, label->box.gapTo(mark->box));
        EXPECT_LE(nearest, LABEL_REACH) << "the compass label " << label->box << " strays from its marks";
    }
}

// ---- the states --------------------------------------------------------------------------------

struct Step {
    const char* name;
    std::function<void(VisualGame&)> apply;
};

void noChange(VisualGame&) {}

Navicella& shipOf(VisualGame& game) { return game.ship(); }

// What the message lines say.
const Step MESSAGES[] = {
    {"no message", noChange},
    {"turbo", [](VisualGame& g) { shipOf(g).activateTurbo(); }},
    {"drunk", [](VisualGame& g) { shipOf(g).activateDrunk(); }},
    {"pig", [](VisualGame& g) { shipOf(g).activatePig(); }},
    {"power loss", [](VisualGame& g) { shipOf(g).activatePowerLoss(); }},
    {"blindness", [](VisualGame& g) { shipOf(g).activateBlindness(); }},
    {"navigator mode", [](VisualGame& g) { shipOf(g).showMessage(text::NAVIGATOR_MODE_MESSAGE, ship::MODE_MESSAGE_SECONDS); }},
    {"precision mode", [](VisualGame& g) { shipOf(g).showMessage(text::PRECISION_MODE_MESSAGE, ship::MODE_MESSAGE_SECONDS); }},
    {"mission banner",
     [](VisualGame& g) {
         shipOf(g).showMessage(text::MISSION_BANNER, ship::BANNER_SECONDS);
         setCaption(media::COUNTDOWN_ELEMENT, text::CREDITS_LINE);
     }},
    {"finale line",
     [](VisualGame& g) {
         shipOf(g).showMessage(text::MISSION_BANNER, ship::BANNER_SECONDS);
         setCaption(media::COUNTDOWN_ELEMENT, text::CREDITS_LINE);
         MissionOutcome slow{};
         slow.seconds = LONG_MISSION_SECONDS;
         slow.bestSeconds = LONG_MISSION_SECONDS - 1;
         setCaption(media::MISSION_TIME_ELEMENT, MissionRecords::missionTimeLine(slow));
     }},
};

// Where the compass's target lies, from the ship in its own frame (nose +Z, up +Y, left +X).
void targetAt(VisualGame& game, const Ogre::Vector3& offset)
{
    Navicella& ship = game.ship();
    const Ogre::Vector3 spot = worldPosition(ship.shipNode) + ship.shipNode->getOrientation() * offset;
    game.sceneMgr()->getSceneNode(TARGET_CRATE)->setPosition(spot);
}

Step target(const char* name, Ogre::Vector3 offset)
{
    return {name, [offset](VisualGame& g) { targetAt(g, offset); }};
}

const Step COMPASS[] = {
    target("on screen ahead", {0, 0, 900}),
    target("on screen high", {0, 260, 900}),
    target("on screen low", {0, -300, 700}),
    target("on screen left", {420, 0, 900}),
    target("on screen right", {-420, 0, 900}),
    target("past the left edge", {900, 0, 300}),
    target("past the right edge", {-900, 0, 300}),
    target("past the top edge", {0, 900, 1000}),
    target("past the bottom edge", {0, -700, 1000}),
    target("past the top left corner", {900, 700, 900}),
    target("past the top right corner", {-900, 700, 900}),
    target("past the bottom left corner", {900, -600, 900}),
    target("past the bottom right corner", {-900, -600, 900}),
    target("behind", {0, 0, -900}),
    target("behind left", {700, 0, -700}),
    target("above", {0, 900, 100}),
    target("below", {0, -900, 100}),
    {"in reach",
     [](VisualGame& g) {
         g.ship().pilotMode = ship::PRECISION_MODE;
         targetAt(g, {0, 0, 200});
     }},
    {"on target",
     [](VisualGame& g) {
         Navicella& ship = g.ship();
         ship.pilotMode = ship::PRECISION_MODE;
         ship.holding = true;  // a crate aboard
         // Nose on an open marker, 500 away.
         for (int i = 0; i < MARKER_COUNT; ++i) {
             if (!g.markerFlags()[i]) continue;
             const Ogre::Vector3 marker = worldPosition(g.sceneMgr()->getSceneNode(std::to_string(i)));
             ship.shipNode->setPosition(marker - Ogre::Vector3(0, 0, 500));
             ship.shipNode->setOrientation(Ogre::Quaternion::IDENTITY);
             break;
         }
         g.settleCamera();
     }},
};

void showSoundWord()
{
    setCaption(media::SOUND_CAPTION_ELEMENT, text::SOUND_OFF);
    Ogre::OverlayManager::getSingleton().getByName(media::SOUND_OVERLAY)->show();
}

void sayWidestStep(VisualGame& g)
{
    g.listener().stepLine.say(text::DELIVERED_STEP_PREFIX + std::to_string(MARKER_COUNT) + text::DELIVERED_STEP_SUFFIX);
}

// The transient lines: the step line, M's word on the sound, both.
const Step STEP_LINES[] = {
    {"no step line", noChange},
    {"step line", sayWidestStep},
    {"sound word", [](VisualGame&) { showSoundWord(); }},
    {"step line and sound word",
     [](VisualGame& g) {
         sayWidestStep(g);
         showSoundWord();
     }},
};

struct WindowShape {
    const char* name;
    std::vector<WindowSize> sizes;
};
void PrintTo(const WindowShape& shape, std::ostream* out) { *out << shape.name; }

// From the smallest window the game opens to 1920x1200, in each shape.
const WindowShape SHAPES[] = {
    {"FourByThree", {{640, 480}, {800, 600}, {1024, 768}, {1600, 1200}}},
    {"FiveByFour", {{640, 512}, {1280, 1024}, {1500, 1200}}},
    {"SixteenByTen", {{768, 480}, {1280, 800}, {1920, 1200}}},
    {"SixteenByNine", {{854, 480}, {1280, 720}, {1920, 1080}}},
    {"TwentyOneByNine", {{1120, 480}, {1680, 720}, {1920, 823}}},
};

class HudLayoutTest : public ::testing::TestWithParam<WindowShape> {
public:
    // Every box but the target crate far away, so the compass always points at that one.
    void parkTheOtherBoxes(VisualGame& game)
    {
        int i = 0;
        for (const auto& entry : game.sceneMgr()->getMovableObjects("Entity")) {
            Ogre::MovableObject* object = entry.second;
            if (!ship::isPickable(object->getQueryFlags()) || object->getParentSceneNode()->getName() == TARGET_CRATE)
                continue;
            object->getParentSceneNode()->setPosition(-9000 + 300.0f * i++, 9000, -9000);
        }
    }

    // Back to plain play between states: no malus, no message, no step line, not paused,
    // Navigator mode, nothing aboard, the ship level at its spot.
    void reset(VisualGame& game)
    {
        Navicella& ship = game.ship();
        if (ship.malusActive) ship.endMalus();
        ship.malusTime = 0;
        ship.holding = false;
        ship.pilotMode = ship::NAVIGATOR_MODE;
        ship.applyNavigatorPreset();
        ship.speed = 0;
        ship.messageTime = -1;
        setCaption(media::MESSAGE_ELEMENT, "");
        setCaption(media::COUNTDOWN_ELEMENT, "");
        setCaption(media::MISSION_TIME_ELEMENT, "");
        Ogre::OverlayManager::getSingleton().getByName(media::SOUND_OVERLAY)->hide();
        game.listener().stepLine.update(10, nullptr);
        if (game.listener().pause.paused()) game.press(OIS::KC_P);
        ship.shipNode->setPosition(SHIP_SPOT);
        ship.shipNode->setOrientation(Ogre::Quaternion::IDENTITY);
        game.settleCamera();
    }

    static std::string nameOf(const WindowSize& size)
    {
        return std::to_string(size.width) + "x" + std::to_string(size.height);
    }

    float shapeOf(VisualGame& game)
    {
        const Ogre::RenderWindow* window = &game.window();
        return float(window->getWidth()) / float(window->getHeight());
    }
};

TEST_P(HudLayoutTest, NoTwoVisibleElementsOverlapAndAllStayInTheWindow)
{
    const WindowShape& shape = GetParam();
    window::RunFolder folder(window::currentTestName());
    VisualGame game(folder, STANDARD_WINDOW);
    ASSERT_TRUE(game.ready()) << "no X server or window; see " << folder.outputDir();
    parkTheOtherBoxes(game);
    // The title, with each of its best-time lines, and the controls at every size first: play
    // cannot go back to them.
    for (const char* best : {text::NO_BEST_TIME, "Best time: 99999 s"}) {
        setCaption(media::BEST_TIME_ELEMENT, best);
        for (const WindowSize& size : shape.sizes) {
            SCOPED_TRACE(nameOf(size) + ", title, " + best);
            ASSERT_TRUE(game.resize(size));
            game.think(SETTLE_TICKS);
            checkLayout(shapeOf(game));
            showSoundWord();
            game.think(SETTLE_TICKS);
            checkLayout(shapeOf(game));
            Ogre::OverlayManager::getSingleton().getByName(media::SOUND_OVERLAY)->hide();
        }
    }
    game.press(OIS::KC_RETURN);
    game.listener().enterDelay = 0;
    for (const WindowSize& size : shape.sizes) {
        SCOPED_TRACE(nameOf(size) + ", controls");
        ASSERT_TRUE(game.resize(size));
        game.think(SETTLE_TICKS);
        checkLayout(shapeOf(game));
        showSoundWord();
        game.think(SETTLE_TICKS);
        checkLayout(shapeOf(game));
        Ogre::OverlayManager::getSingleton().getByName(media::SOUND_OVERLAY)->hide();
    }
    game.press(OIS::KC_RETURN);
    ASSERT_EQ(game.listener().screen, SCREEN_PLAY);
    for (const WindowSize& size : shape.sizes) {
        ASSERT_TRUE(game.resize(size));
        SCOPED_TRACE(nameOf(size));
        for (const Step& message : MESSAGES) {
            for (const Step& compass : COMPASS) {
                for (const Step& step : STEP_LINES) {
                    SCOPED_TRACE(std::string(message.name) + ", " + compass.name + ", " + step.name);
                    reset(game);
                    message.apply(game);
                    compass.apply(game);
                    step.apply(game);
                    game.think(SETTLE_TICKS);
                    checkLayout(shapeOf(game));
                }
            }
        }
        SCOPED_TRACE("paused");
        reset(game);
        game.ship().activateTurbo();
        game.listener().stepLine.say(text::CRATE_ABOARD_STEP);
        targetAt(game, {0, 0, 900});
        game.think(SETTLE_TICKS);
        game.press(OIS::KC_P);
        ASSERT_TRUE(game.listener().pause.paused());
        game.think(SETTLE_TICKS);
        checkLayout(shapeOf(game));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HudLayoutTest, ::testing::ValuesIn(SHAPES),
                         [](const ::testing::TestParamInfo<WindowShape>& info) { return std::string(info.param.name); });

}  // namespace
