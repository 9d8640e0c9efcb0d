// Opens each listed plug-in once with RTLD_NODELETE, so the engine's own unload leaves it mapped.
#include "app/PluginResidency.h"

#include <OgreConfigFile.h>
#include <OgrePrerequisites.h>

#include <dlfcn.h>

namespace {
const std::string VERSIONED_SUFFIX = ".so." + std::to_string(OGRE_VERSION_MAJOR) + "." +
                                     std::to_string(OGRE_VERSION_MINOR) + "." +
                                     std::to_string(OGRE_VERSION_PATCH);
}  // namespace

void keepPluginsLoaded(const std::string& pluginsFile)
{
    Ogre::ConfigFile list;
    list.load(pluginsFile);
    std::string folder = list.getSetting("PluginFolder");
    if (!folder.empty() && folder.back() != '/') folder += '/';
    for (const std::string& plugin : list.getMultiSetting("Plugin")) {
        // The engine's own rule: a bare name gets its versioned library suffix, which is what
        // an installed system has (the unversioned link comes only with the development files).
        std::string path = folder + plugin;
        if (plugin.find(".so") == std::string::npos) path += VERSIONED_SUFFIX;
        if (void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_NODELETE)) dlclose(library);
    }
}
