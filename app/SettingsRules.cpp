// The settings rules as plain functions of the options and the screen.
#include "app/SettingsRules.h"

#include <OgreLogManager.h>

#include <algorithm>
#include <cstdio>
#include <regex>

namespace {
constexpr const char* RENDER_SYSTEM_KEY = "Render System";
// The engine's separators between a key and its value.
constexpr const char* KEY_SEPARATORS = "\t:=";
// Below this the screens' captions no longer fit.
constexpr int MIN_WINDOW_WIDTH_PX = 640;
constexpr int MIN_WINDOW_HEIGHT_PX = 480;

// "W x H", optionally with the colour depth the engine itself once wrote after it.
bool parseVideoMode(const std::string& value, int& width, int& height)
{
    // Exactly the engine's own spelling: it reads "800x600" as a zero height.
    static const std::regex form(R"((\d{1,5}) x (\d{1,5})( @ \d{1,2}-bit colour)?)");
    std::smatch parts;
    if (!std::regex_match(value, parts, form)) return false;
    width = std::stoi(parts[1]);
    height = std::stoi(parts[2]);
    return true;
}

bool offered(const Ogre::ConfigOption& option, const std::string& value)
{
    const auto& values = option.possibleValues;
    return std::find(values.begin(), values.end(), value) != values.end();
}
}  // namespace

void logSetting(const std::string& message)
{
    Ogre::LogManager::getSingleton().logMessage("Settings: " + message);
}

SettingValues settingsIn(const std::string& text, const std::string& section)
{
    SettingValues values;
    std::string current;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == '@') continue;
        if (line.front() == '[' && line.back() == ']') {
            current = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t separator = line.find_first_of(KEY_SEPARATORS);
        if (separator == std::string::npos || current != section) continue;
        const std::size_t value = line.find_first_not_of(KEY_SEPARATORS, separator);
        values[line.substr(0, separator)] = value == std::string::npos ? "" : line.substr(value);
    }
    return values;
}

bool usableSetting(const Ogre::ConfigOptionMap& options, const std::string& name, const std::string& value,
                   ScreenSize screen)
{
    const auto option = options.find(name);
    if (option == options.end()) return false;
    if (name != VIDEO_MODE_OPTION) return option->second.possibleValues.empty() || offered(option->second, value);
    int width = 0, height = 0;
    if (!parseVideoMode(value, width, height)) return false;
    // A full screen switches to one of the display's own modes; a window may take any size
    // that is both usable and wholly on the screen.
    const auto fullScreen = options.find(FULL_SCREEN_OPTION);
    if (fullScreen != options.end() && fullScreen->second.currentValue == "Yes") return offered(option->second, value);
    return width >= MIN_WINDOW_WIDTH_PX && height >= MIN_WINDOW_HEIGHT_PX && width <= screen.width &&
           height <= screen.height;
}

SettingValues heldOtherwise(const SettingValues& saved, const Ogre::ConfigOptionMap& held)
{
    SettingValues differing;
    for (const auto& [name, value] : saved) {
        const auto option = held.find(name);
        if (option == held.end()) differing[name] = "";
        else if (option->second.currentValue != value) differing[name] = option->second.currentValue;
    }
    return differing;
}

std::string settingsText(const std::string& renderSystem, const Ogre::ConfigOptionMap& options)
{
    std::string text = std::string(RENDER_SYSTEM_KEY) + "=" + renderSystem + "\n\n[" + renderSystem + "]\n";
    for (const auto& [name, option] : options) text += name + "=" + option.currentValue + "\n";
    return text;
}

std::string printable(const std::string& value)
{
    std::string shown;
    for (const unsigned char c : value) {
        if (c >= 0x20 && c < 0x7f) {
            shown += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    return shown;
}
