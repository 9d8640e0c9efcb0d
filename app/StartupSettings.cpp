// Restoring, refusing and correcting the saved settings; every choice made here is logged.
#include "app/StartupSettings.h"

#include "app/BuiltInSettings.h"
#include "app/ConfigFile.h"

#include <OgreRenderSystem.h>
#include <OgreRoot.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace {
// Settles the option values of one render system at start-up, from the saved file when the engine
// can restore it and otherwise from two default maps read by the constructor. prepareDialog drives
// the steps: restore, compare with the saved text, fill gaps, replace unusable values, then set
// aside a refused or corrected file. The values live in the render system itself, so each step
// sees what the one before it set, and saveChoice writes what it holds when called.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

// renderSystem has to be bound before the body runs, as knownOptionsIn asks it for its name and
// options. Without a readable defaults file folderDefaults stays empty and lookups fall through to
// the built-in map.
StartupSettings::StartupSettings(Ogre::Root& root, Ogre::RenderSystem& renderSystem,
                                 const std::string& savedFile, const std::string& defaultsFile,
                                 ScreenSize screen)
    : root(root), renderSystem(renderSystem), saved(savedFile), screen(screen)
{
    if (isReadableFile(defaultsFile)) folderDefaults = knownOptionsIn(readText(defaultsFile));
    builtInDefaults = knownOptionsIn(BUILT_IN_SETTINGS);
}

void StartupSettings::prepareDialog()
{
    const std::string& savedFile = saved.path();
    // Empty means there is nothing to set aside, which is how a first start ends even if
    // makeUsable changes a default.
    std::string refusal;
    bool restored = false;
    bool corrected = false;
    if (!pathTaken(savedFile)) {
        // A first start: the defaults, and nothing to keep.
    } else if (!isReadableFile(savedFile)) {
        refusal = "it is not a readable file";
    } else {
        // Read before the engine reads it, to compare what it made of each line.
        const std::string savedText = readText(savedFile);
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
        if (restored) corrected = correctRestored(savedText);
    }
    // Selected again on every path, since the restore may have picked another render system or
    // thrown before picking one.
    root.setRenderSystem(&renderSystem);
    if (!restored) applyDefaults();
    // makeUsable stands first in the expression so that it runs even when corrected is already
    // true.
    corrected = makeUsable() || corrected;
    if (restored && corrected) refusal = "some of its values are missing or cannot be used here";
    if (!refusal.empty()) saved.keepRefused(refusal);
}

bool StartupSettings::makeUsable()
{
    // The video mode last: whether it must be a listed one depends on the full-screen choice.
    bool changed = false;
    std::vector<std::string> names;
    for (const auto& option : renderSystem.getConfigOptions()) {
        if (option.first != VIDEO_MODE_OPTION) names.push_back(option.first);
    }
    names.push_back(VIDEO_MODE_OPTION);
    for (const std::string& name : names) changed = settle(name) || changed;
    return changed;
}

// Returns false without writing when prepareDialog could not move a refused file aside.
bool StartupSettings::saveChoice()
{
    return saved.replace(settingsText(renderSystem.getName(), renderSystem.getConfigOptions()));
}

SettingValues StartupSettings::knownOptionsIn(const std::string& text) const
{
    SettingValues options = settingsIn(text, renderSystem.getName());
    const auto& known = renderSystem.getConfigOptions();
    for (auto option = options.begin(); option != options.end();)
        option = known.count(option->first) ? std::next(option) : options.erase(option);
    return options;
}

// An option in both maps is set twice and the folder's value stands, the same preference
// defaultFor gets by searching the folder's map first.
void StartupSettings::applyDefaults()
{
    // The built-in values first, so that options the folder's file lacks get one too.
    for (const SettingValues* defaults : {&builtInDefaults, &folderDefaults}) {
        for (const auto& option : *defaults) renderSystem.setConfigOption(option.first, option.second);
    }
}

bool StartupSettings::correctRestored(const std::string& savedText)
{
    const SettingValues savedOptions = settingsIn(savedText, renderSystem.getName());
    bool corrected = false;
    // These differences are only reported; the value the engine holds stays for makeUsable to
    // judge. The at lookup cannot throw, as heldOtherwise returns names taken from savedOptions.
    for (const auto& [name, held] : heldOtherwise(savedOptions, renderSystem.getConfigOptions())) {
        logSetting("'" + printable(name) + "' = '" + printable(savedOptions.at(name)) + "' in " + saved.path() +
                   " was taken as '" + printable(held) + "'.");
        corrected = true;
    }
    for (const auto& [name, option] : renderSystem.getConfigOptions()) {
        if (option.immutable || savedOptions.count(name)) continue;
        const std::string* value = defaultFor(name);
        if (!value) continue;
        logSetting("'" + name + "' is missing from " + saved.path() + ": '" + *value + "' from the defaults.");
        renderSystem.setConfigOption(name, *value);
        corrected = true;
    }
    return corrected;
}

// The pointer leads into a member map, which nothing changes after the constructor. On null,
// correctRestored leaves the option at the engine's value.
const std::string* StartupSettings::defaultFor(const std::string& option) const
{
    for (const SettingValues* defaults : {&folderDefaults, &builtInDefaults}) {
        const auto value = defaults->find(option);
        if (value != defaults->end()) return &value->second;
    }
    return nullptr;
}

bool StartupSettings::usable(const std::string& name, const std::string& value) const
{
    return usableSetting(renderSystem.getConfigOptions(), name, value, screen);
}

bool StartupSettings::settle(const std::string& name)
{
    const Ogre::ConfigOption& option = renderSystem.getConfigOptions().at(name);
    if (option.immutable || usable(name, option.currentValue)) return false;
    // Tried in order: folder default, built-in default, offered values. For a window on a 1024 x
    // 768 screen, a folder default of 1280 x 720 would fail and a built-in 800 x 600 would be
    // chosen.
    std::vector<std::string> candidates;
    for (const SettingValues* defaults : {&folderDefaults, &builtInDefaults}) {
        const auto value = defaults->find(name);
        if (value != defaults->end()) candidates.push_back(value->second);
    }
    candidates.insert(candidates.end(), option.possibleValues.begin(), option.possibleValues.end());
    // Options other than the video mode always find a value here: one with no offered values has
    // already passed above, and otherwise each offered value is usable.
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [&](const std::string& value) { return usable(name, value); });
    // Only a screen smaller than every listed mode and every default leaves nothing: the
    // window then fills the screen.
    const std::string chosen = found != candidates.end()
                                   ? *found
                                   : std::to_string(screen.width) + " x " + std::to_string(screen.height);
    logSetting("'" + name + "' = '" + printable(option.currentValue) + "' cannot be used here: '" + chosen +
               "' instead.");
    renderSystem.setConfigOption(name, chosen);
    return true;
}
