// The engine logs its script errors at the critical level, each naming the file and line; an
// error logged while a script is parsed that names another file (a texture a particle template
// loads, say) is that file's own fault, which its own check reports.
#include "common/ScriptErrorWatch.h"

#include <OgreException.h>
#include <OgreLogManager.h>

namespace {
// The engine's own prefix of an error line, left out of the game's.
constexpr const char* ENGINE_ERROR_PREFIX = "Error: ";
}  // namespace

ScriptErrorWatch::ScriptErrorWatch() : log(Ogre::LogManager::getSingleton().getDefaultLog())
{
    log->addListener(this);
    Ogre::ResourceGroupManager::getSingleton().addResourceGroupListener(this);
}

ScriptErrorWatch::~ScriptErrorWatch()
{
    Ogre::ResourceGroupManager::getSingleton().removeResourceGroupListener(this);
    log->removeListener(this);
}

void ScriptErrorWatch::requireNone() const
{
    if (damagedScript.empty()) return;
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                "The script '" + damagedScript + "' is damaged: " + firstError, "ScriptErrorWatch::requireNone");
}

void ScriptErrorWatch::messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool,
                                     const Ogre::String&, bool&)
{
    if (parsing.empty() || level != Ogre::LML_CRITICAL || !damagedScript.empty()) return;
    if (message.find(parsing) == std::string::npos) return;
    damagedScript = parsing;
    firstError = message.rfind(ENGINE_ERROR_PREFIX, 0) == 0 ? message.substr(std::string(ENGINE_ERROR_PREFIX).size())
                                                           : message;
}

void ScriptErrorWatch::scriptParseStarted(const Ogre::String& scriptName, bool&)
{
    parsing = scriptName;
}

void ScriptErrorWatch::scriptParseEnded(const Ogre::String&, bool)
{
    parsing.clear();
}
