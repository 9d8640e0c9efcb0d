// The rules' standard-output lines, captured for as long as the capture lives. Whatever ends a
// test early (a failed ASSERT returns from it), the capture ends with it and hands back what it
// held, a failure's own message among them, so nothing is lost and the next capture can start:
// GoogleTest allows one at a time, and aborts the whole program at a second.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <string>

class StandardOutputCapture {
public:
    StandardOutputCapture() { testing::internal::CaptureStdout(); }
    ~StandardOutputCapture()
    {
        if (!ended) std::cout << testing::internal::GetCapturedStdout() << std::flush;
    }
    StandardOutputCapture(const StandardOutputCapture&) = delete;
    StandardOutputCapture& operator=(const StandardOutputCapture&) = delete;

    // Ends the capture: what was printed since it began.
    std::string take()
    {
        ended = true;
        return testing::internal::GetCapturedStdout();
    }

private:
    bool ended = false;
};
