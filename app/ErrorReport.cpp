// Writes the fatal error line and pauses only when a person can answer the prompt.
#include "app/ErrorReport.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

void reportFatalError(const std::string& fullDescription)
{
    std::fprintf(stderr, "An exception has occured: %s\n", fullDescription.c_str());
    std::fflush(stderr);
    // A launcher or CI has no one to press a key: waiting there would hang the run.
    if (isatty(STDIN_FILENO) && isatty(STDERR_FILENO)) {
        std::fputs("Press Enter to close...", stderr);
        std::fflush(stderr);
        std::string line;
        std::getline(std::cin, line);
    }
}
