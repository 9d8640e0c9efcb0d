// Keeping and replacing ogre.cfg through the shared keep-aside and safe write.
#include "app/SavedSettings.h"

#include "app/SettingsRules.h"
#include "common/KeepAside.h"
#include "common/SafeFileWrite.h"

// Guards one settings file with a flag that starts true and is never set again once a refused file
// could not be moved aside. Refusals therefore have to be handled before replace is called: it
// checks the flag first, and only then hands the text to the safe write.
SavedSettings::SavedSettings(std::string path) : filePath(std::move(path)) {}

void SavedSettings::keepRefused(const std::string& reason)
{
    const KeptAside kept = keepAside(filePath);
    // mayReplace stays true here, so a later replace can put a new file under the original name.
    if (kept.kept) {
        logSetting(filePath + " refused (" + reason + "): kept as " + kept.path + ".");
        return;
    }
    mayReplace = false;
    logSetting(filePath + " refused (" + reason + ") and could not be kept as " + filePath + REFUSED_FILE_SUFFIX + " (" +
               kept.reason + "): it is left as it is and not written over.");
}

bool SavedSettings::replace(const std::string& text)
{
    if (!mayReplace) {
        logSetting(filePath + " not saved: the refused one could not be kept aside; the settings chosen hold "
                              "for this game only.");
        return false;
    }
    SafeFileWrite write(filePath);
    if (write.write(text)) return true;
    logSetting(filePath + " not saved (" + write.reason() + "): the settings chosen hold for this game only.");
    return false;
}
