/*
 * Moves whole files between disk and memory in binary mode; a failed open or write prints one line
 * on stderr under the tool's name and returns false.
 */
#pragma once

// File reading and writing of the effect tools, with the message they give
// on failure.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline bool ReadToolFile(const char* tool, const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, path);
        return false;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

inline bool WriteToolFile(const char* tool, const char* path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the single test below catches a failed open, write or flush
    // alike.
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path);
        return false;
    }
    return true;
}
