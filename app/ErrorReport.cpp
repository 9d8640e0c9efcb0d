// Writes the fatal error line and pauses only when a person can answer the prompt.
#include "app/ErrorReport.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

void reportFatalError(const std::string& fullDescription)
{
    // One line, whatever the description holds: some of the engine's span several.
    std::string line = fullDescription;
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    std::fprintf(stderr, "An exception has occured: %s\n", line.c_str());
    std::fflush(stderr);
    // A launcher or CI has no one to press a key: waiting there would hang the run.
    if (isatty(STDIN_FILENO) && isatty(STDERR_FILENO)) {
        std::fputs("Press Enter to close...", stderr);
        std::fflush(stderr);
        std::string answer;
        std::getline(std::cin, answer);
    }
}
