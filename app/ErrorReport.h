// The one place an engine failure is reported: a line on standard error and, on a console,
// a wait for Enter so the player can read it before the window of the terminal goes away.
#pragma once

#include <string>

void reportFatalError(const std::string& fullDescription);
