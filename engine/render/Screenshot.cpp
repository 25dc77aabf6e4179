#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <vector>

std::string Screenshot::Save(const std::filesystem::path& file, int width, int height)
{
    constexpr int Channels = 3;
    const std::size_t rowBytes = std::size_t(width) * Channels;
    std::vector<std::uint8_t> pixels(rowBytes * std::size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads the bottom row first; a PNG starts with the top one.
    std::vector<std::uint8_t> row(rowBytes);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    {
        std::uint8_t* upper = pixels.data() + std::size_t(top) * rowBytes;
        std::uint8_t* lower = pixels.data() + std::size_t(bottom) * rowBytes;
        std::memcpy(row.data(), upper, rowBytes);
        std::memcpy(upper, lower, rowBytes);
        std::memcpy(lower, row.data(), rowBytes);
    }
    if (!stbi_write_png(file.string().c_str(), width, height, Channels, pixels.data(), int(rowBytes)))
    {
        return fmt::format("Cannot write the screenshot {}", file.string());
    }
    return {};
}
