// Program entry: one application object, run once; an engine failure becomes one line on
// standard error. Exit status 0 for a normal end or a cancelled dialog, 1 for a fatal error.
#include "app/ErrorReport.h"
#include "app/PApplication.h"

#include <OgreException.h>

#include <optional>
#include <string>

int main()
{
    std::optional<std::string> fatalError;
    {
        PApplication app;
        try {
            app.run();
        } catch (const Ogre::Exception& error) {
            // Read now: the description may point into a plug-in that shutting the engine
            // down unloads.
            fatalError = error.getFullDescription();
        }
    }
    // The application object is gone here and the engine has shut down.
    if (fatalError) {
        reportFatalError(*fatalError);
        return 1;
    }
    return 0;
}
