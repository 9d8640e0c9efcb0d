// The contents one write of the two-writer tests makes: a head naming the writer and the write,
// a body only that pair makes, and a tail naming them again, so that a reader tells a whole
// file of one write from a cut one or a mix of two.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

struct WriteOfWriter {
    unsigned writer = 0;
    unsigned write = 0;
};

inline std::string safeWriteContents(unsigned writer, unsigned write, std::size_t bytes)
{
    const std::string head = "writer " + std::to_string(writer) + " write " + std::to_string(write) + "\n";
    const std::string tail = "end " + std::to_string(writer) + " " + std::to_string(write) + "\n";
    std::string body(bytes, '.');
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + (i * 7 + writer * 13 + write * 3) % 26);
    return head + body + tail;
}

// Which write made these contents, if they are one write's whole contents.
inline std::optional<WriteOfWriter> wholeWrite(const std::string& contents, std::size_t bytes)
{
    unsigned writer = 0, write = 0;
    if (std::sscanf(contents.c_str(), "writer %u write %u\n", &writer, &write) != 2) return std::nullopt;
    if (contents != safeWriteContents(writer, write, bytes)) return std::nullopt;
    return WriteOfWriter{writer, write};
}
