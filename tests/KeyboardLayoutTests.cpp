// Every keyboard layout: fed the keymaps of a US, a French (AZERTY), a German (QWERTZ) and a
// Dvorak keyboard, a new player's keys sit at the places a US keyboard has them, each named
// as that keyboard prints it, and the player's file follows the keyboard.
#include "common/ActionBindings.h"
#include "common/InputActions.h"
#include "common/KeyNames.h"
#include "common/KeyboardLayout.h"
#include "common/PlayerFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

namespace {

// X symbols of keys that print no Latin-1 character of their own.
constexpr KeyboardLayout::Symbol DEAD_ACUTE = 0xfe51;
constexpr KeyboardLayout::Symbol DEAD_CIRCUMFLEX = 0xfe52;

// A keymap as a keyboard's rows read, left to right, unshifted: the digits row from X key code
// 10, the three letter rows from 24, 38 and 52, the key left of 1 (49) and the one left of
// Enter (51), and the space bar (65). Latin-1 symbols are their characters.
struct Rows {
    std::u32string digits, top, home, bottom;
    KeyboardLayout::Symbol leftOfOne, leftOfEnter;
};

KeyboardLayout layoutOf(const Rows& rows, KeyboardLayout::Symbol topRowEnd = 0)
{
    std::map<int, KeyboardLayout::Symbol> symbols;
    const auto row = [&](int first, const std::u32string& signs) {
        for (std::size_t i = 0; i < signs.size(); ++i) symbols[first + int(i)] = signs[i];
    };
    row(10, rows.digits);
    row(24, rows.top);
    row(38, rows.home);
    row(52, rows.bottom);
    if (topRowEnd) symbols[24 + int(rows.top.size())] = topRowEnd;
    symbols[49] = rows.leftOfOne;
    symbols[51] = rows.leftOfEnter;
    symbols[65] = U' ';
    return KeyboardLayout(symbols);
}

const Rows US{U"1234567890-=", U"qwertyuiop[]", U"asdfghjkl;'", U"zxcvbnm,./", U'`', U'\\'};
const Rows FRENCH{U"&\u00e9\"'(-\u00e8_\u00e7\u00e0)=", U"azertyuiop", U"qsdfghjklm\u00f9", U"wxcvbn,;:!", 0xb2, U'*'};
const Rows GERMAN{U"1234567890\u00df", U"qwertzuiop\u00fc+", U"asdfghjkl\u00f6\u00e4", U"yxcvbnm,.-", DEAD_CIRCUMFLEX, U'#'};
const Rows DVORAK{U"1234567890[]", U"',.pyfgcrl/=", U"aoeuidhtns-", U";qjkxbmwvz", U'`', U'\\'};

struct LayoutCase {
    const char* name;
    KeyboardLayout layout;
    // How the keyboard prints each default key, in the order of the action table; the mouse
    // buttons and the fixed keys are the same on every layout.
    std::map<Action, std::string> printed;
};

std::map<Action, std::string> printedAs(const char* navigator, const char* precision, const char* play,
                                        const char* everywhere)
{
    // Navigator: nose down, nose up, roll left, roll right; Precision: forward, reverse, turn
    // left, turn right, rise, sink; play: pause, the five malus test keys; every screen: mute,
    // show ghost.
    const Action navigatorActions[] = {Action::NOSE_DOWN, Action::NOSE_UP, Action::ROLL_LEFT, Action::ROLL_RIGHT};
    const Action precisionActions[] = {Action::FORWARD, Action::REVERSE, Action::TURN_LEFT,
                                       Action::TURN_RIGHT, Action::RISE, Action::SINK};
    const Action playActions[] = {Action::PAUSE, Action::TEST_TURBO, Action::TEST_DRUNK, Action::TEST_PIG,
                                  Action::TEST_POWER_LOSS, Action::TEST_BLINDNESS};
    std::map<Action, std::string> names;
    for (std::size_t i = 0; i < std::size(navigatorActions); ++i) names[navigatorActions[i]] = navigator[i];
    for (std::size_t i = 0; i < std::size(precisionActions); ++i) names[precisionActions[i]] = precision[i];
    for (std::size_t i = 0; i < std::size(playActions); ++i) names[playActions[i]] = play[i];
    names[Action::MUTE] = everywhere[0];
    names[Action::SHOW_GHOST] = everywhere[1];
    names[Action::SWITCH_MODE] = "Space";
    names[Action::THRUST] = names[Action::PICK_UP] = "Mouse Left";
    names[Action::BRAKE] = names[Action::DELIVER] = "Mouse Right";
    names[Action::QUIT] = "Esc";
    names[Action::CONFIRM] = "Enter";
    return names;
}

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, ANewPlayersKeysSitAtTheUSPlacesNamedAsTheKeyboardPrintsThem)
{
    const LayoutCase& c = GetParam();
    const ActionBindings keys(c.layout);
    for (const ActionRow& row : ACTION_ROWS) {
        SCOPED_TRACE(row.fileName);
        const InputKey key = keys.keysOf(row.action)[0];
        EXPECT_EQ(keynames::printedName(key), c.printed.at(row.action));
        EXPECT_FALSE(keys.keysOf(row.action)[1].bound());
        // No two actions live at once share a key on any layout.
        EXPECT_EQ(keys.takenBy(key, row.action), nullptr);
    }
}

// The player's file holds only the keys the player chose: the others follow the keyboard, and
// a line is judged against the keyboard's own defaults.
TEST_P(LayoutTest, ThePlayersFileFollowsTheKeyboard)
{
    const LayoutCase& c = GetParam();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("korvane-layout-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / PlayerFile::FILE_NAME).string();
    std::ofstream(path) << "[Controls]\nthrust = F7\n";
    PlayerFile file(path);
    const ActionBindings defaults(c.layout);
    file.useDefaultKeys(defaults);
    file.load();
    ActionBindings expected = defaults;
    expected.bind(Action::THRUST, {InputKey::keyboard(OIS::KC_F7), InputKey{}});
    EXPECT_EQ(file.values().controls, expected);
    ASSERT_TRUE(file.keepMuted(true));
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Controls]\nthrust = F7\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("nose_down"), std::string::npos) << text;
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Keymaps, LayoutTest,
    ::testing::Values(
        LayoutCase{"NoKeymap", KeyboardLayout(), printedAs("WSAD", "WSADQE", "PHJLKG", "MV")},
        LayoutCase{"US", layoutOf(US), printedAs("WSAD", "WSADQE", "PHJLKG", "MV")},
        // The key right of N prints a comma on a French keyboard.
        LayoutCase{"FrenchAzerty", layoutOf(FRENCH, DEAD_CIRCUMFLEX), printedAs("ZSQD", "ZSQDAE", "PHJLKG", ",V")},
        LayoutCase{"GermanQwertz", layoutOf(GERMAN), printedAs("WSAD", "WSADQE", "PHJLKG", "MV")},
        LayoutCase{"Dvorak", layoutOf(DVORAK), printedAs(",OAE", ",OAE'.", "LDHNTI", "MK")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyNamesTest, EveryNamedKeyReadsBackFromItsNameInAnyLetterCase)
{
    for (int code = 0; code < 256; ++code) {
        const InputKey key = InputKey::keyboard(static_cast<OIS::KeyCode>(code));
        const std::string name = keynames::nameOf(key);
        if (name.empty()) continue;
        std::string lower = name;
        for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(keynames::keyNamed(name), std::optional<InputKey>(key)) << name;
        EXPECT_EQ(keynames::keyNamed(" " + lower + "\t"), std::optional<InputKey>(key)) << name;
    }
    EXPECT_EQ(keynames::keyNamed("Mouse Middle"), std::optional<InputKey>(InputKey::mouse(OIS::MB_Middle)));
    EXPECT_FALSE(keynames::keyNamed("Mouse"));
    EXPECT_FALSE(keynames::keyNamed(""));
}

}  // namespace
