// A line of a hand-edited file without the blanks around it (a Windows line end included).
#pragma once

#include <string>

inline std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r";
    const std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
