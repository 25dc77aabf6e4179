#include "engine/render/Renderer.h"

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/render/DriverAllocationScope.h"
#include "engine/render/Gl.h"
#include "engine/render/GlVersion.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiRenderer.h"

Result<std::unique_ptr<Renderer>> Renderer::Create(const std::filesystem::path& font)
{
    // Compiling the first shaders starts the driver's compiler.
    const DriverAllocationScope driverStart;
    // OpenGL ES wants a default float precision in fragment shaders; desktop GLSL 3.30 takes the same text.
    const char* versionLine = GlVersion::Current().ShaderVersionLine();
    Result<std::unique_ptr<SceneRenderer>> scene = SceneRenderer::Create(versionLine);
    if (!scene)
    {
        return Result<std::unique_ptr<Renderer>>::Failure(scene.Error());
    }
    Result<std::unique_ptr<UiRenderer>> ui = UiRenderer::Create(versionLine, font);
    if (!ui)
    {
        return Result<std::unique_ptr<Renderer>>::Failure(ui.Error());
    }
    // ImGui's GL loader opens a library of its own.
    DriverAllocationScope::KeepLibrariesLoaded();
    return std::unique_ptr<Renderer>(new Renderer(std::move(scene.Value()), std::move(ui.Value())));
}

Renderer::Renderer(std::unique_ptr<SceneRenderer> scene, std::unique_ptr<UiRenderer> ui)
    : _scene(std::move(scene)), _ui(std::move(ui))
{
}

Renderer::~Renderer() = default;

void Renderer::WarmUpWhile(const std::function<bool()>& waiting)
{
    const DriverAllocationScope driverWork;
    _scene->WarmUp(waiting);
}

void Renderer::Render(const Scene& scene, int width, int height)
{
    // The driver may start a compiler for any draw with a state it has not seen.
    const DriverAllocationScope driverWork;
    // The first frame prepares only the programs it draws, as it draws them, so that it shows sooner; the others are
    // prepared at the start of the second, once the first is on the screen, before any frame of play needs them.
    if (++_framesDrawn == 2)
    {
        _scene->WarmUp();
    }
    _lastFrame = {};
    _ui->Build(scene, width, height);
    const Camera* camera = scene.FindFirst<Camera>();
    if (camera)
    {
        _scene->Prepare(scene, *camera, height > 0 ? float(width) / float(height) : 1.0f);
    }

    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(ClearColor.x, ClearColor.y, ClearColor.z, ClearColor.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The screens behind the view come after its opaque meshes, and fill only what those left uncovered.
    if (camera)
    {
        _scene->RenderOpaque(_lastFrame);
    }
    _ui->DrawBehind(_lastFrame);
    if (camera)
    {
        _scene->RenderTranslucent(_lastFrame);
    }
    _ui->DrawOver(_lastFrame);
}
