/*
 * Keeps one GL texture for each Texture the UI asks for and brings it up to date on request. Get
 * finds or creates the entry and calls Upload when the version, filter or wrap recorded there
 * differs from the Texture's. Entries hold weak references, so the cache keeps no Texture alive;
 * ReleaseUnused drops those whose Texture has expired. The GL calls, including the destructor's,
 * need the context current.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>

TextureCache::~TextureCache()
{
    for (const Entry& entry : _entries)
    {
        glDeleteTextures(1, &entry.Name);
    }
}

GLuint TextureCache::Get(const std::shared_ptr<Texture>& texture)
{
    // Compared by owner, not by address: a new Texture may take the place of one that is gone.
    auto found = std::find_if(_entries.begin(), _entries.end(),
                              [&texture](const Entry& entry)
                              { return !entry.Source.owner_before(texture) && !texture.owner_before(entry.Source); });
    if (found == _entries.end())
    {
        // The new entry's Width of 0 makes Upload send the pixels even if the Texture's version
        // equals the entry's initial 0.
        Entry& entry = _entries.emplace_back();
        entry.Source = texture;
        glGenTextures(1, &entry.Name);
        Upload(entry, *texture);
        return entry.Name;
    }
    if (found->Version != texture->Version() || found->Filter != texture->FilterMode ||
        found->Wrap != texture->WrapMode)
    {
        Upload(*found, *texture);
    }
    return found->Name;
}

void TextureCache::ReleaseUnused()
{
    // The predicate also frees the GL name. That works because erase_if tests each entry exactly
    // once, and an entry it returns true for is removed.
    std::erase_if(_entries,
                  [](const Entry& entry)
                  {
                      if (!entry.Source.expired())
                      {
                          return false;
                      }
                      glDeleteTextures(1, &entry.Name);
                      return true;
                  });
}

void TextureCache::Upload(Entry& entry, const Texture& texture)
{
    glBindTexture(GL_TEXTURE_2D, entry.Name);
    const bool isFloat = texture.PixelFormat() == Texture::Format::RgbaFloat;
    const void* pixels = isFloat ? static_cast<const void*>(texture.Floats().data()) : texture.Bytes().data();
    const GLenum type = isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE;
    // Rows are tightly packed: a pixel takes 4 bytes, or 16 as floats, so a row of any width is a
    // multiple of 4 and GL expects no padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A change of filter or wrap alone skips this block and only sets the parameters below.
    if (entry.Version != texture.Version() || entry.Width == 0)
    {
        // Storage is reused while size and format stay the same; going from 64 x 64 to 128 x 64,
        // for example, allocates anew.
        const bool sameShape =
            entry.Width == texture.Width() && entry.Height == texture.Height() && entry.Format == texture.PixelFormat();
        if (sameShape)
        {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.Width(), texture.Height(), GL_RGBA, type, pixels);
        }
        else
        {
            // Half floats are what OpenGL ES 3.0 can filter.
            glTexImage2D(GL_TEXTURE_2D, 0, isFloat ? GL_RGBA16F : GL_RGBA8, texture.Width(), texture.Height(), 0,
                         GL_RGBA, type, pixels);
        }
        entry.Version = texture.Version();
        entry.Width = texture.Width();
        entry.Height = texture.Height();
        entry.Format = texture.PixelFormat();
    }
    const GLint filter = texture.FilterMode == Texture::Filter::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture.WrapMode == Texture::Wrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    // Only level 0 is uploaded, so the minifying filter must be one without mipmaps; GL's default
    // one would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    entry.Filter = texture.FilterMode;
    entry.Wrap = texture.WrapMode;
}
