// Program entry: one application object, run once; an engine failure becomes one line on
// standard error. Exit status 0 for a normal end or a cancelled dialog, 1 for a fatal error.
#include "app/ErrorReport.h"
#include "app/PApplication.h"

#include <OgreException.h>

int main()
{
    try {
        PApplication app;
        app.run();
        return 0;
    } catch (const Ogre::Exception& error) {
        // The application object is already gone here: the engine has shut down.
        reportFatalError(error);
        return 1;
    }
}
