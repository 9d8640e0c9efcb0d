// The settings the configuration dialog opens with and the window is made with: the player's
// saved ones where the engine can use them, the defaults otherwise and for whatever the saved
// file lacks. A saved file that has to be refused or corrected is kept aside whole, never
// overwritten or deleted; the player's choice in the dialog is saved through the safe write.
#pragma once

#include "app/SavedSettings.h"
#include "app/SettingsRules.h"
#include "app/WindowSystem.h"

#include <OgrePrerequisites.h>

#include <string>

class StartupSettings {
public:
    StartupSettings(Ogre::Root& root, Ogre::RenderSystem& renderSystem, const std::string& savedFile,
                    const std::string& defaultsFile, ScreenSize screen);

    // Before the dialog: the render system chosen, every option set to a value it can use.
    void prepareDialog();
    // Every option value one the render system offers (the video mode: one that fits the
    // screen in a window); each value replaced is logged. True if any was.
    bool makeUsable();
    // After Accept: the options as chosen written over the saved file. False (logged) if it
    // could not be: the choice holds for this game, and the old file stands as it was.
    bool saveChoice();

private:
    // The options of the render system's own section in a settings text that it knows.
    SettingValues knownOptionsIn(const std::string& text) const;
    void applyDefaults();
    // What the engine made of the saved text it restored: every option it dropped or changed
    // while restoring, and every option the text lacks that the defaults give, is logged and
    // set from the defaults where it was missing. True if any.
    bool correctRestored(const std::string& savedText);
    // The first default for the option: the run folder's, then the built-in one.
    const std::string* defaultFor(const std::string& option) const;
    bool usable(const std::string& option, const std::string& value) const;
    bool settle(const std::string& option);

    Ogre::Root& root;
    Ogre::RenderSystem& renderSystem;
    SavedSettings saved;
    ScreenSize screen;
    // The run folder's defaults, then the built-in ones: tried in this order.
    SettingValues folderDefaults;
    SettingValues builtInDefaults;
};
