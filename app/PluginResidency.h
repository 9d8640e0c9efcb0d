// Keeps the engine's plug-ins in memory until the process ends. An engine exception raised
// inside a plug-in carries text stored in that plug-in; when the failure makes the engine
// unload it (a render system that finds no display, say) the error could not be reported.
#pragma once

#include <string>

// Pins every plug-in the plug-in list (a readable file: the caller checks) names; ones that
// cannot be opened are left to the engine, which reports them itself.
void keepPluginsLoaded(const std::string& pluginsFile);
