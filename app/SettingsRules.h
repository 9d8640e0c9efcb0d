// The rules the saved settings are judged by, apart from the engine that holds them: how a
// settings text reads, which values an option may take on this screen, what the engine made
// of a saved text, and the text the settings are saved as.
#pragma once

#include "app/WindowSystem.h"

#include <OgreConfigOptionMap.h>

#include <map>
#include <string>

using SettingValues = std::map<std::string, std::string>;

// The options whose rules depend on each other.
constexpr const char* VIDEO_MODE_OPTION = "Video Mode";
constexpr const char* FULL_SCREEN_OPTION = "Full Screen";

// One line in Ogre.log about the settings, in the form all of them take.
void logSetting(const std::string& message);

// The options a settings text gives the section of this name, read as the engine reads them (a
// key ends at the first tab, colon or equals sign, nothing is trimmed, the last line for a key
// wins), except that a NUL byte stays part of its line, as it is part of the file.
SettingValues settingsIn(const std::string& text, const std::string& section);

// Whether the option may take this value here: one the render system offers; for the video
// mode in a window, "W x H" at least 640 x 480 and wholly on the screen, and full screen, one
// of the listed modes.
bool usableSetting(const Ogre::ConfigOptionMap& options, const std::string& name, const std::string& value,
                   ScreenSize screen);

// Each saved option the engine does not hold as saved, or does not have at all, with what it
// holds instead (nothing for an option it lacks).
SettingValues heldOtherwise(const SettingValues& saved, const Ogre::ConfigOptionMap& held);

// The settings text for a render system and its options, in the form the engine writes.
std::string settingsText(const std::string& renderSystem, const Ogre::ConfigOptionMap& options);

// A value fit for a log line: bytes that are not printable shown as \xNN.
std::string printable(const std::string& value);
