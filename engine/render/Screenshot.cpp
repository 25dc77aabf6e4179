#include "engine/render/Screenshot.h"

#include "engine/render/Gl.h"

#include <fmt/format.h>
#include <stb_image_write.h>

#include <cstdint>
#include <vector>

std::string Screenshot::Save(const std::filesystem::path& file, int width, int height)
{
    // RGBA is the one read-back format OpenGL ES guarantees; the PNG keeps the colour channels.
    std::vector<std::uint8_t> frame(std::size_t(width) * std::size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    // GL reads the bottom row first; a PNG starts with the top one.
    constexpr int Channels = 3;
    std::vector<std::uint8_t> image(std::size_t(width) * std::size_t(height) * Channels);
    std::uint8_t* out = image.data();
    for (int row = height - 1; row >= 0; --row)
    {
        const std::uint8_t* in = frame.data() + std::size_t(row) * std::size_t(width) * 4;
        for (int x = 0; x < width; ++x, in += 4)
        {
            *out++ = in[0];
            *out++ = in[1];
            *out++ = in[2];
        }
    }
    if (!stbi_write_png(file.string().c_str(), width, height, Channels, image.data(), width * Channels))
    {
        return fmt::format("Cannot write the screenshot {}", file.string());
    }
    return {};
}
