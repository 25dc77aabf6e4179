#pragma once

#include "engine/render/Gl.h"
#include "engine/ui/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

// The GL copies of the UI's Textures: a texture is uploaded when first drawn and again whenever its Version changes,
// with the filtering and wrapping it asks for; the copy of a Texture that no longer exists is released.
class TextureCache
{
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The GL texture showing texture as it is now.
    GLuint Get(const std::shared_ptr<Texture>& texture);
    // Releases the copies of Textures that are gone; once a frame.
    void ReleaseUnused();

private:
    struct Entry
    {
        std::weak_ptr<Texture> Source;
        GLuint Name = 0;
        std::uint64_t Version = 0;
        int Width = 0;
        int Height = 0;
        Texture::Format Format = Texture::Format::Rgba8;
        Texture::Filter Filter = Texture::Filter::Bilinear;
        Texture::Wrap Wrap = Texture::Wrap::Clamp;
    };

    static void Upload(Entry& entry, const Texture& texture);

    std::vector<Entry> _entries;
};
