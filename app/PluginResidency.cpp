// Opens each listed plug-in once with RTLD_NODELETE, so the engine's own unload leaves it mapped.
#include "app/PluginResidency.h"

#include <OgreConfigFile.h>

#include <dlfcn.h>
#include <fstream>

void keepPluginsLoaded(const std::string& pluginsFile)
{
    if (!std::ifstream(pluginsFile)) return;  // the engine reports a missing list itself
    Ogre::ConfigFile list;
    list.load(pluginsFile);
    std::string folder = list.getSetting("PluginFolder");
    if (!folder.empty() && folder.back() != '/') folder += '/';
    for (const std::string& plugin : list.getMultiSetting("Plugin")) {
        const std::string path = folder + plugin + ".so";
        if (void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_NODELETE)) dlclose(library);
    }
}
