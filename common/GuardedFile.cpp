// The keep-aside policy of every file of the player's, in one place.
#include "common/GuardedFile.h"

#include "common/SafeFileWrite.h"

GuardedFile::GuardedFile(std::string path) : filePath(std::move(path)) {}

KeptAside GuardedFile::refuse()
{
    const KeptAside kept = keepAside(filePath);
    // Never set back to true: after one failed move this object writes nothing more.
    if (!kept.kept) replaceable = false;
    return kept;
}

bool GuardedFile::replace(const std::string& contents)
{
    // Tested before the safe write is even created, so the refused file stays untouched.
    if (!replaceable) {
        failure = "the refused " + filePath + " could not be kept aside";
        return false;
    }
    SafeFileWrite write(filePath);
    const bool written = write.write(contents);
    // A success clears the reason left by an earlier failure.
    failure = written ? std::string() : write.reason();
    return written;
}
