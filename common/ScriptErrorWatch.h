// Watches the engine parse our scripts: it reports a script error only in its log (a material,
// overlay, particle template or font then goes missing in part or whole, or keeps what was
// read before the fault), so every error it logs while a script is parsed is kept here and
// made the start-up's error naming the script.
#pragma once

#include <OgreLog.h>
#include <OgreResourceGroupManager.h>

#include <string>

class ScriptErrorWatch : public Ogre::LogListener, public Ogre::ResourceGroupListener {
public:
    // Watches from now until it is gone.
    ScriptErrorWatch();
    ~ScriptErrorWatch() override;
    ScriptErrorWatch(const ScriptErrorWatch&) = delete;
    ScriptErrorWatch& operator=(const ScriptErrorWatch&) = delete;

    // Throws the engine's exception naming the first script an error was logged for, if any.
    void requireNone() const;

    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool maskDebug,
                       const Ogre::String& logName, bool& skipThisMessage) override;
    void scriptParseStarted(const Ogre::String& scriptName, bool& skipThisScript) override;
    void scriptParseEnded(const Ogre::String& scriptName, bool skipped) override;

private:
    Ogre::Log* log;
    std::string parsing;  // the script being parsed now, empty between scripts
    std::string damagedScript;
    std::string firstError;
};
