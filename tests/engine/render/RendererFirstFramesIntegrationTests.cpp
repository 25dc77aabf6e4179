#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int Width = 360;
constexpr int Height = 640;

// Fresh renderers: the first frame draws before the driver has prepared the programs that frame does not use, and the
// second prepares those left; before the first, a wait may have prepared none, some or all of them.
TEST(RendererFirstFramesTest, PreparingTheProgramsBeforeOrBetweenTheFirstFramesLeavesNoTraceOnThem)
{
    Window::OpenResult opened = Window::Open({Width, Height, false, true});
    ASSERT_TRUE(opened.Opened) << opened.Error;
    Screen::Set(Width, Height);

    // A still scene of a few of the programs (lit opaque, translucent) without the others (particles, trails, the
    // other materials), seen from above the road.
    Engine engine;
    Scene& scene = engine.ActiveScene();
    GameObject& eye = scene.CreateObject("Camera");
    eye.GetTransform().SetPosition(Vector3(0.0f, 2.0f, -5.0f));
    eye.GetTransform().SetRotation(Quaternion(glm::radians(Vector3(20.0f, 0.0f, 0.0f))));
    eye.AddComponent<Camera>();
    const struct
    {
        MeshRenderer::MeshKind Kind;
        Vector3 Position;
        Vector3 Scale;
        Vector4 Color;
    } meshes[] = {{MeshRenderer::MeshKind::Box, {0.0f, -0.1f, 5.0f}, {2.0f, 0.2f, 10.0f}, {0.2f, 0.6f, 0.3f, 1.0f}},
                  {MeshRenderer::MeshKind::Sphere, {0.0f, 0.5f, 3.0f}, {1.0f, 1.0f, 1.0f}, {0.9f, 0.2f, 0.2f, 1.0f}},
                  {MeshRenderer::MeshKind::Box, {0.5f, 0.5f, 2.0f}, {1.0f, 1.0f, 1.0f}, {0.2f, 0.3f, 0.9f, 0.5f}}};
    for (const auto& mesh : meshes)
    {
        GameObject& object = scene.CreateObject("Mesh");
        object.GetTransform().SetPosition(mesh.Position);
        object.GetTransform().SetLocalScale(mesh.Scale);
        MeshRenderer& drawn = object.AddComponent<MeshRenderer>();
        drawn.Mesh = mesh.Kind;
        drawn.Color = mesh.Color;
    }
    engine.RunFrames(1, 1.0 / 60.0);

    // How many programs a wait before the first frame prepares: none (no wait), some, or as many as it likes.
    const int waits[] = {0, 2, 1000};
    std::vector<std::uint8_t> reference;
    for (const int wait : waits)
    {
        SCOPED_TRACE(wait);
        Result<std::unique_ptr<Renderer>> created = Renderer::Create();
        ASSERT_TRUE(created) << created.Error();
        Renderer& renderer = *created.Value();
        int asked = 0;
        if (wait > 0)
        {
            renderer.WarmUpWhile([&asked, wait] { return asked++ < wait; });
        }
        std::vector<std::vector<std::uint8_t>> frames(3, std::vector<std::uint8_t>(std::size_t(Width) * Height * 4));
        std::vector<long> triangles;
        for (std::vector<std::uint8_t>& pixels : frames)
        {
            renderer.Render(scene, Width, Height);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            triangles.push_back(renderer.LastFrame().Triangles);
        }
        // Something is in the picture, and it is the same in every frame and after every wait, drawn the same.
        const std::vector<std::uint8_t>& first = frames[0];
        EXPECT_GT(triangles[0], 0);
        EXPECT_NE(std::find_if(first.begin(), first.end(), [&first](std::uint8_t value) { return value != first[0]; }),
                  first.end());
        if (reference.empty())
        {
            reference = first;
        }
        EXPECT_TRUE(first == reference) << "the first frame differs from the one drawn without a wait";
        for (std::size_t frame = 1; frame < frames.size(); ++frame)
        {
            EXPECT_TRUE(frames[frame] == frames[0]) << "frame " << frame + 1 << " differs from the first";
            EXPECT_EQ(triangles[frame], triangles[0]) << "frame " << frame + 1;
        }
        created.Value().reset();
    }
}
} // namespace
