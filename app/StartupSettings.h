// The settings the configuration dialog opens with and the window is made with: the player's
// saved ones where the engine can use them, the defaults otherwise. A saved file that has to
// be refused or corrected is kept beside as ogre.cfg.bad, never overwritten or deleted.
#pragma once

#include "app/WindowSystem.h"

#include <OgrePrerequisites.h>

#include <map>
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

private:
    using Options = std::map<std::string, std::string>;

    // The options of the render system's own section in a settings text; empty if it has none.
    Options optionsIn(const std::string& text) const;
    void applyDefaults();
    bool usable(const std::string& option, const std::string& value) const;
    bool settle(const std::string& option);
    void keepRefusedFile(const std::string& reason);

    Ogre::Root& root;
    Ogre::RenderSystem& renderSystem;
    std::string savedFile;
    ScreenSize screen;
    // The run folder's defaults, then the built-in ones: tried in this order.
    Options folderDefaults;
    Options builtInDefaults;
};
