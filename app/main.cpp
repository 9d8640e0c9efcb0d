// Program entry: one application object, run once; any failure becomes one line on standard
// error. Exit status 0 for a normal end or a cancelled dialog, 1 for a fatal error. Started
// by the game as its renderer's preparation helper, it is that helper instead.
#include "app/ErrorReport.h"
#include "app/LibraryEnvironment.h"
#include "app/PApplication.h"
#include "app/RendererPreparation.h"

#include <OgreException.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Before anything that may start a thread.
    const LibraryEnvironment environment;
    if (RendererPreparation::startedAsHelper(argc, argv))
        return runRendererPreparation(std::vector<std::string>(argv + 2, argv + argc));
    std::optional<std::string> fatalError;
    {
        PApplication app;
        // Texts are read now: a description may point into a plug-in that shutting the
        // engine down unloads.
        try {
            app.run(environment.logLines());
        } catch (const Ogre::Exception& error) {
            fatalError = error.getFullDescription();
        } catch (const std::exception& error) {
            // The standard library's and the input library's own exceptions.
            fatalError = error.what();
        } catch (...) {
            // Nothing may end the game past its own error line, not even a library's oddity.
            fatalError = "An exception of a type the game does not know.";
        }
    }
    // The application object is gone here and the engine has shut down.
    if (fatalError) {
        reportFatalError(*fatalError);
        return 1;
    }
    return 0;
}
