#pragma once

#include "engine/core/MathTypes.h"
#include "engine/core/Result.h"
#include "engine/render/RenderStats.h"

#include <filesystem>
#include <functional>
#include <memory>

class Scene;
class SceneRenderer;
class UiRenderer;

// Draws whole frames of a scene into the current GL context: a clear to ClearColor, the screens behind the 3D view
// (SortOrder below 0: the backdrop), the 3D view through the scene's first active Camera (nothing without one), then
// the other screens. Shaders are written once in the OpenGL ES 3.0 subset; their version line is picked when the
// renderer is made, for a desktop context or an ES one.
class Renderer
{
public:
    // Where the UI's font is on Debian (package fonts-dejavu-core).
    static constexpr const char* DefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Shows where no backdrop is drawn.
    static constexpr Vector4 ClearColor{0.55f, 0.72f, 0.92f, 1.0f};

    static Result<std::unique_ptr<Renderer>> Create(const std::filesystem::path& font = DefaultFont);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the scene into the bound framebuffer of that size in pixels. The second call first has the driver prepare
    // every program that the first did not draw (SceneRenderer::WarmUp).
    void Render(const Scene& scene, int width, int height);
    // Has the driver prepare the scene's programs while waiting() holds, before the first frame, so that a wait for
    // something else (the sound card) takes the preparing the second frame would otherwise do.
    void WarmUpWhile(const std::function<bool()>& waiting);
    // What the last frame drew.
    const RenderStats& LastFrame() const { return _lastFrame; }

private:
    Renderer(std::unique_ptr<SceneRenderer> scene, std::unique_ptr<UiRenderer> ui);

    std::unique_ptr<SceneRenderer> _scene;
    std::unique_ptr<UiRenderer> _ui;
    RenderStats _lastFrame;
    int _framesDrawn = 0;
};
