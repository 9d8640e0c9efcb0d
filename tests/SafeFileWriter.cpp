// One writer of the two-writer tests: `korvane_safe_writer <file> <writer> <writes> <bytes>`
// waits until its standard input closes (so that both writers start together), then replaces
// the file <writes> times, each time with contents only this write makes (SafeWriteContents.h).
// Its exit status is the number of writes that reported a failure, each reason on stderr.
#include "common/SafeFileWrite.h"
#include "tests/SafeWriteContents.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: korvane_safe_writer <file> <writer> <writes> <bytes>\n";
        return 125;
    }
    const std::string path = argv[1];
    const unsigned writer = static_cast<unsigned>(std::stoul(argv[2]));
    const unsigned writes = static_cast<unsigned>(std::stoul(argv[3]));
    const std::size_t bytes = std::stoul(argv[4]);
    while (std::getchar() != EOF) {
    }
    int failures = 0;
    for (unsigned n = 0; n < writes; ++n) {
        SafeFileWrite write(path);
        if (!write.write(safeWriteContents(writer, n, bytes))) {
            std::cerr << "write " << n << ": " << write.reason() << "\n";
            ++failures;
        }
    }
    return failures > 100 ? 100 : failures;
}
