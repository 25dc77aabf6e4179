#pragma once

#include <filesystem>
#include <string>

// Saves what has been drawn into the current GL context's back buffer as a PNG file, before it is shown.
class Screenshot
{
public:
    // The frame of that size in pixels; the error text when the file cannot be written, empty on success.
    static std::string Save(const std::filesystem::path& file, int width, int height);
};
