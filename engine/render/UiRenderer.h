#pragma once

#include "engine/core/MathTypes.h"
#include "engine/core/Result.h"
#include "engine/render/RenderStats.h"
#include "engine/render/TextureCache.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

class Canvas;
class GameObject;
class Label;
class RawImage;
class Scene;
class Slider;
struct ImDrawList;
struct ImFont;
struct ImGuiContext;

// Draws the scene's screens with Dear ImGui's draw lists; ImGui only draws, the layout and the pointer belong to
// engine/ui. Screens come in drawing order, each object of a screen in its order, and on one object its raw image,
// then its slider, then its text. Screens whose SortOrder is below 0 (the backdrop) are drawn behind the 3D view, the
// others over it.
//
// - A raw image fills its rectangle with its texture (filtered and wrapped as the texture says) times its colour, or
//   with the colour alone.
// - A text is set in DejaVu Sans at its pixel size, line by line, aligned in its rectangle as its Alignment says,
//   over its outline: the same text in the outline's colour moved round it.
// - A slider is a rounded track, filled up to its value, with a round handle there.
// - Images and texts on a button or below it take its look: darker while it is pressed, darker and half transparent
//   while it cannot be used; a slider that cannot be used looks so too.
//
// Needs the GL context current. Only one may exist at a time: ImGui's GL backend is global.
class UiRenderer
{
public:
    // A font file that cannot be read is reported and replaced by ImGui's small built-in font.
    static Result<std::unique_ptr<UiRenderer>> Create(std::string_view versionLine, const std::filesystem::path& font);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Lays this frame's screens into draw lists for a framebuffer of that size.
    void Build(const Scene& scene, int width, int height);
    // The screens behind the 3D view, drawn after its opaque part and only where that left the pixels uncovered
    // (SceneRenderer::CoveredStencilBit clear), then those over it; each adds what it drew to stats.
    void DrawBehind(RenderStats& stats);
    void DrawOver(RenderStats& stats);

private:
    // Sizes the font is baked at, in pixels: a text uses the smallest that is not smaller than it (or the largest),
    // so that it is only ever scaled down, by less than half.
    static constexpr std::array<float, 3> FontSizes = {32.0f, 64.0f, 128.0f};

    explicit UiRenderer(ImGuiContext* context);

    // Draws once in each state frames draw in, so that the driver prepares them before the first frame rather than
    // on it.
    static void WarmUp();

    void DrawScreen(const Canvas& canvas, ImDrawList& list);
    void DrawImage(const RawImage& image, const Vector4& tint, ImDrawList& list);
    void DrawSlider(const Slider& slider, const Vector4& tint, ImDrawList& list) const;
    void DrawLabel(const Label& label, const Vector4& tint, ImDrawList& list) const;
    const ImFont* FontFor(float pixelSize) const;

    ImGuiContext* _context;
    std::array<ImFont*, FontSizes.size()> _fonts{};
    std::unique_ptr<ImDrawList> _behind;
    TextureCache _textures;
    float _height = 0.0f;
    std::vector<Canvas*> _canvases;
    std::vector<const GameObject*> _objects;
};
