// The run folder's default settings, built into the program as well: the dialog must open
// ready to accept even when ogre.cfg.default is missing or broken.
#pragma once

// The text of ogre.cfg.default as the program was built.
extern const char* const BUILT_IN_SETTINGS;
