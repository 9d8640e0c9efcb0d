// Restoring, refusing and correcting the saved settings; every choice made here is logged.
#include "app/StartupSettings.h"

#include "app/BuiltInSettings.h"
#include "app/ConfigFile.h"

#include <OgreConfigFile.h>
#include <OgreDataStream.h>
#include <OgreLogManager.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace {
constexpr const char* VIDEO_MODE = "Video Mode";
constexpr const char* FULL_SCREEN = "Full Screen";
constexpr const char* REFUSED_SUFFIX = ".bad";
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

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void logSetting(const std::string& message)
{
    Ogre::LogManager::getSingleton().logMessage("Settings: " + message);
}
}  // namespace

StartupSettings::StartupSettings(Ogre::Root& root, Ogre::RenderSystem& renderSystem,
                                 const std::string& savedFile, const std::string& defaultsFile,
                                 ScreenSize screen)
    : root(root), renderSystem(renderSystem), savedFile(savedFile), screen(screen)
{
    if (isReadableFile(defaultsFile)) folderDefaults = optionsIn(readText(defaultsFile));
    builtInDefaults = optionsIn(BUILT_IN_SETTINGS);
}

void StartupSettings::prepareDialog()
{
    std::string refusal;
    bool restored = false;
    if (!pathTaken(savedFile)) {
        // A first start: the defaults, and nothing to keep.
    } else if (!isReadableFile(savedFile)) {
        refusal = "it is not a readable file";
    } else {
        try {
            if (!root.restoreConfig()) {
                refusal = "it names no render system that is loaded";
            } else if (root.getRenderSystem() != &renderSystem) {
                refusal = "it names another render system";
            } else {
                restored = true;
            }
        } catch (const Ogre::Exception& error) {
            // An option this engine does not have, or a line it cannot read.
            refusal = error.getDescription();
        }
    }
    root.setRenderSystem(&renderSystem);
    if (!restored) applyDefaults();
    if (makeUsable() && restored) refusal = "some of its values cannot be used here";
    if (!refusal.empty()) keepRefusedFile(refusal);
}

bool StartupSettings::makeUsable()
{
    // The video mode last: whether it must be a listed one depends on the full-screen choice.
    bool changed = false;
    std::vector<std::string> names;
    for (const auto& option : renderSystem.getConfigOptions()) {
        if (option.first != VIDEO_MODE) names.push_back(option.first);
    }
    names.push_back(VIDEO_MODE);
    for (const std::string& name : names) changed = settle(name) || changed;
    return changed;
}

StartupSettings::Options StartupSettings::optionsIn(const std::string& text) const
{
    Ogre::ConfigFile file;
    Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(const_cast<char*>(text.data()), text.size(), false, true));
    file.load(stream, "=", true);
    Options options;
    const auto& known = renderSystem.getConfigOptions();
    const auto& sections = file.getSettingsBySection();
    const auto section = sections.find(renderSystem.getName());
    if (section == sections.end()) return options;
    for (const auto& entry : section->second) {
        if (known.count(entry.first)) options[entry.first] = entry.second;
    }
    return options;
}

void StartupSettings::applyDefaults()
{
    // The built-in values first, so that options the folder's file lacks get one too.
    for (const Options* defaults : {&builtInDefaults, &folderDefaults}) {
        for (const auto& option : *defaults) renderSystem.setConfigOption(option.first, option.second);
    }
}

bool StartupSettings::usable(const std::string& name, const std::string& value) const
{
    const auto& options = renderSystem.getConfigOptions();
    const auto option = options.find(name);
    if (option == options.end()) return false;
    if (name != VIDEO_MODE) return option->second.possibleValues.empty() || offered(option->second, value);
    int width = 0, height = 0;
    if (!parseVideoMode(value, width, height)) return false;
    // A full screen switches to one of the display's own modes; a window may take any size
    // that is both usable and wholly on the screen.
    const auto fullScreen = options.find(FULL_SCREEN);
    if (fullScreen != options.end() && fullScreen->second.currentValue == "Yes")
        return offered(option->second, value);
    return width >= MIN_WINDOW_WIDTH_PX && height >= MIN_WINDOW_HEIGHT_PX && width <= screen.width &&
           height <= screen.height;
}

bool StartupSettings::settle(const std::string& name)
{
    const Ogre::ConfigOption& option = renderSystem.getConfigOptions().at(name);
    if (option.immutable || usable(name, option.currentValue)) return false;
    std::vector<std::string> candidates;
    for (const Options* defaults : {&folderDefaults, &builtInDefaults}) {
        const auto value = defaults->find(name);
        if (value != defaults->end()) candidates.push_back(value->second);
    }
    candidates.insert(candidates.end(), option.possibleValues.begin(), option.possibleValues.end());
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [&](const std::string& value) { return usable(name, value); });
    // Only a screen smaller than every listed mode and every default leaves nothing: the
    // window then fills the screen.
    const std::string chosen = found != candidates.end()
                                   ? *found
                                   : std::to_string(screen.width) + " x " + std::to_string(screen.height);
    logSetting("'" + name + "' = '" + option.currentValue + "' cannot be used here: '" + chosen + "' instead.");
    renderSystem.setConfigOption(name, chosen);
    return true;
}

void StartupSettings::keepRefusedFile(const std::string& reason)
{
    const std::string kept = savedFile + REFUSED_SUFFIX;
    std::error_code error;
    std::filesystem::rename(savedFile, kept, error);
    if (error) {
        logSetting(savedFile + " refused (" + reason + ") and could not be kept as " + kept + ": " +
            error.message() + ".");
    } else {
        logSetting(savedFile + " refused (" + reason + "): kept as " + kept + ".");
    }
}
