// Keeping and replacing ogre.cfg through the player's files' one keep-aside policy.
#include "app/SavedSettings.h"

#include "app/SettingsRules.h"
// Turns the outcomes of one shared file object into log lines: a refusal that could not be kept
// aside makes a later replace() stop before writing, and the caller learns of it only as false.
SavedSettings::SavedSettings(std::string path) : file(std::move(path)) {}

void SavedSettings::keepRefused(const std::string& reason)
{
    const KeptAside kept = file.refuse();
    if (kept.kept) {
        logSetting(path() + " refused (" + reason + "): kept as " + kept.path + ".");
        return;
    }
    logSetting(path() + " refused (" + reason + ") and could not be kept as " + path() + REFUSED_FILE_SUFFIX + " (" +
               kept.reason + "): it is left as it is and not written over.");
}

bool SavedSettings::replace(const std::string& text)
{
    // Asked before the write, because writing here would destroy the only copy of the refused
    // file.
    if (!file.mayReplace()) {
        logSetting(path() + " not saved: the refused one could not be kept aside; the settings chosen hold "
                            "for this game only.");
        return false;
    }
    if (file.replace(text)) return true;
    // Reached only when a permitted write failed, so file.reason() describes that write.
    logSetting(path() + " not saved (" + file.reason() + "): the settings chosen hold for this game only.");
    return false;
}
