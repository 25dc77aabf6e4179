#include "engine/animation/ParticleSystem.h"
#include "engine/animation/TrailRenderer.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Screen.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiInput.h"
#include "tests/support/AllocationCount.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int Width = 360;
constexpr int Height = 640;

// ImGui allocates through these, so that the allocation count sees its share of a frame too.
void* CountedAlloc(std::size_t size, void*)
{
    AllocationCount::Add();
    return std::malloc(size);
}
void CountedFree(void* memory, void*)
{
    std::free(memory);
}

::testing::AssertionResult Near(const Vector4& actual, const Vector4& expected, float tolerance)
{
    for (int channel = 0; channel < 3; ++channel)
    {
        if (std::abs(actual[channel] - expected[channel]) > tolerance)
        {
            return ::testing::AssertionFailure()
                   << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
                   << expected.y << ", " << expected.z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

Vector4 Blend(const Vector4& over, const Vector4& under)
{
    return Vector4(Vector3(over) * over.w + Vector3(under) * (1.0f - over.w), 1.0f);
}

// One off-screen GL context and renderer for all tests (starting a context takes a while); each test builds its own
// scene on a 360 x 640 screen and reads back what a frame drew.
class RendererTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ImGui::SetAllocatorFunctions(CountedAlloc, CountedFree);
        Window::OpenResult opened = Window::Open({Width, Height, false, true});
        ASSERT_TRUE(opened.Opened) << opened.Error;
        _window = std::move(opened.Opened);
        Result<std::unique_ptr<Renderer>> renderer = Renderer::Create();
        ASSERT_TRUE(renderer) << renderer.Error();
        _renderer = std::move(renderer.Value());
    }
    static void TearDownTestSuite()
    {
        _renderer.reset();
        _window.reset();
    }

    RendererTest()
    {
        Screen::Set(Width, Height);
        UiInput::Reset();
    }
    ~RendererTest() override { UiInput::Reset(); }

    Scene& ActiveScene() { return _engine.ActiveScene(); }

    // A camera 2 m up, 5 m behind the origin, looking 20 degrees down the +z road.
    Camera& AddCamera()
    {
        GameObject& object = ActiveScene().CreateObject("Camera");
        object.GetTransform().SetPosition(Vector3(0.0f, 2.0f, -5.0f));
        object.GetTransform().SetRotation(Quaternion(glm::radians(Vector3(20.0f, 0.0f, 0.0f))));
        return object.AddComponent<Camera>();
    }

    MeshRenderer& AddMesh(MeshRenderer::MeshKind kind, const Vector3& position, const Vector3& scale,
                          const Vector4& color)
    {
        GameObject& object = ActiveScene().CreateObject("Mesh");
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalScale(scale);
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.Mesh = kind;
        renderer.Color = color;
        return renderer;
    }

    // A green road from z = 0 to z = 10, its top at y = 0.
    void AddFloor() { AddMesh(MeshRenderer::MeshKind::Box, {0, -0.1f, 5}, {2, 0.2f, 10}, FloorColor); }

    GameObject& AddScreen(int sortOrder)
    {
        GameObject& object = ActiveScene().CreateObject("Screen");
        object.AddComponent<Canvas>().SortOrder = sortOrder;
        return object;
    }

    // A rectangle given in pixels of the test screen, lower-left corner first.
    GameObject& AddRect(GameObject& parent, const Rect& pixels)
    {
        GameObject& object = ActiveScene().CreateObject("Widget", &parent.GetTransform());
        RectLayout& layout = object.AddComponent<RectLayout>();
        const float scale = Canvas::ScaleFactor();
        layout.AnchorMin = layout.AnchorMax = Vector2(0.0f);
        layout.Pivot = Vector2(0.0f);
        layout.AnchoredPosition = Vector2(pixels.X, pixels.Y) / scale;
        layout.SizeDelta = Vector2(pixels.Width, pixels.Height) / scale;
        return object;
    }

    RawImage& AddImage(GameObject& parent, const Rect& pixels, const Vector4& color)
    {
        RawImage& image = AddRect(parent, pixels).AddComponent<RawImage>();
        image.Color = color;
        return image;
    }

    // A full-screen backdrop behind the 3D view, fading from bottom to top.
    void AddBackdrop()
    {
        auto texture = std::make_shared<Texture>(1, 2);
        texture->SetPixel(0, 0, BottomColor);
        texture->SetPixel(0, 1, TopColor);
        texture->Apply();
        AddImage(AddScreen(-1), {0, 0, Width, Height}, Vector4(1.0f)).SetTexture(texture);
    }

    void Render()
    {
        _renderer->Render(ActiveScene(), Width, Height);
        _pixels.resize(std::size_t(Width) * Height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
    }

    // The last frame's pixel, y from the bottom.
    Vector4 Pixel(int x, int y) const
    {
        const std::size_t at = (std::size_t(y) * Width + std::size_t(x)) * 4;
        return Vector4(_pixels[at], _pixels[at + 1], _pixels[at + 2], _pixels[at + 3]) / 255.0f;
    }

    // Where a world point shows on the screen, in pixels from the lower-left corner.
    Vector2 OnScreen(const Camera& camera, const Vector3& world) const
    {
        const Vector4 clip =
            camera.ProjectionMatrix(float(Width) / Height) * camera.ViewMatrix() * Vector4(world, 1.0f);
        return (Vector2(clip) / clip.w * 0.5f + 0.5f) * Vector2(Width, Height);
    }

    const RenderStats& Drawn() const { return _renderer->LastFrame(); }

    static constexpr Vector4 FloorColor{0.2f, 0.6f, 0.3f, 1.0f};
    static constexpr Vector4 BottomColor{1.0f, 0.5f, 0.0f, 1.0f};
    static constexpr Vector4 TopColor{0.1f, 0.2f, 0.6f, 1.0f};

    static inline std::unique_ptr<Window> _window;
    static inline std::unique_ptr<Renderer> _renderer;
    Engine _engine;
    std::vector<std::uint8_t> _pixels;
};

TEST_F(RendererTest, TheBackdropIsBehindTheLitSceneAndTheScreensAreOverIt)
{
    AddBackdrop();
    const Camera& camera = AddCamera();
    AddFloor();
    const Vector2 road = OnScreen(camera, Vector3(0.0f, 0.0f, 5.0f));
    const Vector4 badge(1.0f, 0.0f, 1.0f, 1.0f);
    AddImage(AddScreen(0), {road.x - 5, road.y - 30, 10, 10}, badge);
    Render();

    // The backdrop's texels stretch over the screen: each colour pure in its outer quarter.
    EXPECT_TRUE(Near(Pixel(Width / 2, Height - 2), TopColor, 0.02f));
    EXPECT_TRUE(Near(Pixel(Width / 2, 1), BottomColor, 0.02f));
    // The road hides the backdrop; lit from above, its top shows about the colour it was given.
    EXPECT_TRUE(Near(Pixel(int(road.x), int(road.y)), FloorColor, 0.05f));
    EXPECT_TRUE(Near(Pixel(int(road.x), int(road.y) - 25), badge, 0.01f));
}

TEST_F(RendererTest, RepeatedMeshesShareOneDrawAndEveryKindOfThingAddsItsOwn)
{
    AddCamera();
    AddFloor();
    Render();
    const RenderStats floor = Drawn();
    const auto addPins = [this](int count)
    {
        for (int pin = 0; pin < count; ++pin)
        {
            AddMesh(MeshRenderer::MeshKind::Pin, {0.2f * float(pin) - 1.0f, 0.2f, 3.0f}, {0.14f, 0.4f, 0.14f},
                    Vector4(1.0f));
        }
    };
    addPins(3);
    Render();
    const RenderStats three = Drawn();
    // The pins in view, and their shadows.
    EXPECT_EQ(three.DrawCalls, floor.DrawCalls + 2);

    addPins(7);
    Render();
    EXPECT_EQ(Drawn().DrawCalls, three.DrawCalls);
    EXPECT_EQ(Drawn().Triangles - floor.Triangles, (three.Triangles - floor.Triangles) * 10 / 3);

    // A ball with its cast and blob shadows, two translucent planes one after the other, particles and a trail: one
    // draw each.
    AddMesh(MeshRenderer::MeshKind::Sphere, {0, 0.5f, 1}, Vector3(0.5f), Vector4(0, 0, 1, 1)).BlobShadow = true;
    AddMesh(MeshRenderer::MeshKind::Plane, {0, 0.05f, 4}, {2, 1, 2}, Vector4(1, 1, 1, 0.3f));
    AddMesh(MeshRenderer::MeshKind::Plane, {0, 0.05f, 6}, {2, 1, 2}, Vector4(1, 1, 1, 0.3f));
    ParticleSystem& particles = ActiveScene().CreateObject("Sparks").AddComponent<ParticleSystem>();
    particles.RateOverTime = 0.0f;
    particles.Emit(20);
    ASSERT_EQ(particles.ParticleCount(), 20);
    GameObject& trail = ActiveScene().CreateObject("Trail");
    trail.AddComponent<TrailRenderer>();
    _engine.RunFrames(1, 1.0 / 60.0);
    trail.GetTransform().SetPosition(Vector3(0.0f, 0.01f, 1.0f));
    _engine.RunFrames(1, 1.0 / 60.0);
    ASSERT_EQ(trail.GetComponent<TrailRenderer>()->Points().size(), 2u);
    Render();
    EXPECT_EQ(Drawn().DrawCalls, three.DrawCalls + 6);
}

TEST_F(RendererTest, ThingsOutOfViewOrBeyondTheHazeAreNotDrawnAndFarOnesAreCoarser)
{
    Camera& camera = AddCamera();
    MeshRenderer& pin = AddMesh(MeshRenderer::MeshKind::Pin, {0.0f, 0.2f, 0.0f}, {0.14f, 0.4f, 0.14f}, Vector4(1.0f));
    // Out of the light's view too, so that only the view's own draw counts.
    struct Row
    {
        Vector3 Position;
        bool Drawn;
    };
    // where the pin stands, whether the view draws it
    const Row rows[] = {{{0.0f, 0.2f, -10.0f}, false}, {{30.0f, 0.2f, 5.0f}, false}, {{0.0f, 0.2f, 40.0f}, true}};
    for (const Row& row : rows)
    {
        pin.GetTransform().SetPosition(row.Position);
        Render();
        EXPECT_EQ(Drawn().DrawCalls > 0, row.Drawn) << row.Position.z;
    }
    // Beyond the camera's haze nothing is drawn.
    camera.FogStart = 10.0f;
    camera.FogEnd = 30.0f;
    Render();
    EXPECT_EQ(Drawn().DrawCalls, 0);

    // Near the camera the pin has more triangles than far off; the ball keeps its finest sphere where it is seen.
    camera.FogEnd = 0.0f;
    const Vector3 eye = camera.GetTransform().Position();
    const auto trianglesAt = [&](const Vector3& position)
    {
        pin.GetTransform().SetPosition(position);
        return long(ProceduralMesh::Build(MeshRenderer::MeshKind::Pin, SceneRenderer::DetailFor(pin.WorldBounds(), eye))
                        .Indices.size() /
                    3);
    };
    EXPECT_GT(trianglesAt({0.0f, 0.2f, -3.0f}), trianglesAt({0.0f, 0.2f, 0.0f}));
    EXPECT_GT(trianglesAt({0.0f, 0.2f, 0.0f}), trianglesAt({0.0f, 0.2f, 30.0f}));
    const Bounds ball{Vector3(-0.25f, 0.0f, 0.25f), Vector3(0.25f, 0.5f, 0.75f)};
    EXPECT_EQ(SceneRenderer::DetailFor(ball, Vector3(0.0f, 2.6f, -4.2f)), 0);
}

TEST_F(RendererTest, ABallCastsAShadowAwayFromTheLightAndASoftOneRightBelowIt)
{
    const Camera& camera = AddCamera();
    AddFloor();
    MeshRenderer& ball = AddMesh(MeshRenderer::MeshKind::Sphere, {0, 1, 2}, Vector3(0.5f), Vector4(0, 0, 1, 1));
    ball.BlobShadow = true;
    // The road right below the ball (in sight under it) is darker than the open road beside it.
    const Vector2 below = OnScreen(camera, Vector3(0.0f, 0.0f, 2.0f));
    const Vector2 beside = OnScreen(camera, Vector3(-0.6f, 0.0f, 2.0f));
    // The light comes from above, behind and to the left: the cast shadow falls ahead and to the right, where the
    // ray from the light through the ball's middle meets the road.
    const Vector3 towardsLight = glm::normalize(Vector3(-0.35f, 0.85f, -0.4f));
    const Vector3 castAt = Vector3(0.0f, 1.0f, 2.0f) - towardsLight * (1.0f / towardsLight.y);
    const Vector2 cast = OnScreen(camera, castAt);
    Render();
    const float shaded = Pixel(int(below.x), int(below.y)).y;
    const float open = Pixel(int(beside.x), int(beside.y)).y;
    const float inShadow = Pixel(int(cast.x), int(cast.y)).y;
    EXPECT_LT(shaded, open * 0.9f) << shaded << " under the ball, " << open << " beside it";
    EXPECT_LT(inShadow, open * 0.8f) << inShadow << " in the cast shadow, " << open << " in the open";

    // Over no surface (beyond the road's side, still in view) it casts no shadow of either kind.
    const RenderStats withShadow = Drawn();
    ball.GetTransform().SetPosition(Vector3(1.6f, 0.3f, 2.0f));
    Render();
    EXPECT_EQ(Drawn().DrawCalls, withShadow.DrawCalls - 2);

    // Turned as it rolls on the road, its bounds reach below the road's top: both shadows stay on the road.
    ball.GetTransform().SetPosition(Vector3(0.0f, 0.25f, 2.0f));
    ball.GetTransform().SetRotation(Quaternion(glm::radians(Vector3(45.0f, 0.0f, 30.0f))));
    ASSERT_LT(ball.WorldBounds().Min.y, -0.05f);
    Render();
    EXPECT_EQ(Drawn().DrawCalls, withShadow.DrawCalls);
}

TEST_F(RendererTest, CastShadowsDarkenTheSurfacesThatTakeThemOnceWhereTheyOverlapAndNeverTheGround)
{
    const Camera& camera = AddCamera();
    AddFloor();
    // Ground beside the road, level with it.
    AddMesh(MeshRenderer::MeshKind::Plane, {2.6f, 0.0f, 5.0f}, {3, 1, 10}, Vector4(0.3f, 0.7f, 0.3f, 1)).Material =
        MeshRenderer::MaterialKind::Ground;
    // Where a point's shadow falls on the level y = 0, down the light.
    const Vector3 towardsLight = glm::normalize(Vector3(-0.35f, 0.85f, -0.4f));
    const auto shadowOf = [&](const Vector3& point)
    {
        return point - towardsLight * (point.y / towardsLight.y);
    };
    // Two thin plates over the road, at different heights, whose shadows overlap; a pillar on the ground.
    const Vector3 high(0.0f, 1.0f, 1.6f);
    const Vector3 low(0.0f, 0.6f, 2.4f);
    const Vector3 pillar(2.0f, 0.5f, 3.0f);
    const Vector3 highShadow = shadowOf(high);
    const Vector3 lowShadow = shadowOf(low);
    const Vector3 pillarShadow = shadowOf(pillar + Vector3(0.0f, 0.3f, 0.0f));
    const struct
    {
        const char* Where;
        Vector3 At;
    } points[] = {{"where both shadows fall", 0.5f * (highShadow + lowShadow)},
                  {"in the high plate's shadow alone", highShadow - Vector3(0.0f, 0.0f, 0.3f)},
                  {"in the low plate's shadow alone", lowShadow + Vector3(0.0f, 0.0f, 0.3f)},
                  {"on the road in the open", Vector3(-0.6f, 0.0f, 2.4f)},
                  {"on the ground where the pillar's shadow falls", pillarShadow},
                  {"on the ground in the open", Vector3(pillarShadow.x, 0.0f, pillarShadow.z - 1.5f)}};
    Render();
    std::vector<float> bare;
    for (const auto& point : points)
    {
        const Vector2 pixel = OnScreen(camera, point.At);
        bare.push_back(Pixel(int(pixel.x), int(pixel.y)).y);
    }
    AddMesh(MeshRenderer::MeshKind::Box, high, {0.8f, 0.05f, 0.8f}, Vector4(0.8f, 0.2f, 0.2f, 1));
    AddMesh(MeshRenderer::MeshKind::Box, low, {0.8f, 0.05f, 0.8f}, Vector4(0.8f, 0.2f, 0.2f, 1));
    AddMesh(MeshRenderer::MeshKind::Box, pillar, {0.2f, 1.0f, 0.2f}, Vector4(0.8f, 0.2f, 0.2f, 1));
    Render();
    std::vector<float> shaded;
    for (const auto& point : points)
    {
        const Vector2 pixel = OnScreen(camera, point.At);
        shaded.push_back(Pixel(int(pixel.x), int(pixel.y)).y);
    }
    for (std::size_t index = 0; index < 3; ++index)
    {
        EXPECT_LT(shaded[index], bare[index] * 0.8f) << points[index].Where;
    }
    EXPECT_NEAR(shaded[0], shaded[1], 0.02f) << points[0].Where << " against " << points[1].Where;
    EXPECT_NEAR(shaded[0], shaded[2], 0.02f) << points[0].Where << " against " << points[2].Where;
    for (std::size_t index = 3; index < 6; ++index)
    {
        EXPECT_NEAR(shaded[index], bare[index], 0.01f) << points[index].Where;
    }
    EXPECT_NEAR(shaded[4], shaded[5], 0.01f);
}

TEST_F(RendererTest, TheBackdropShowsOnlyWhereNoOpaqueMeshIsAndTranslucentOnesShowOverIt)
{
    AddBackdrop();
    const Camera& camera = AddCamera();
    AddFloor();
    // Beyond the road's far end, where only the backdrop is behind them: an opaque red box and a translucent one.
    const Vector3 opaque(-1.2f, 1.2f, 12.0f);
    const Vector3 translucent(1.2f, 1.2f, 12.0f);
    AddMesh(MeshRenderer::MeshKind::Box, opaque, Vector3(1.0f), Vector4(0.9f, 0.1f, 0.1f, 1.0f));
    MeshRenderer& veil =
        AddMesh(MeshRenderer::MeshKind::Box, translucent, Vector3(1.0f), Vector4(1.0f, 0.0f, 0.0f, 0.5f));
    const auto at = [&](const Vector3& world)
    {
        const Vector2 pixel = OnScreen(camera, world);
        return Pixel(int(pixel.x), int(pixel.y));
    };
    veil.Visible = false;
    Render();
    const Vector4 sky = at(translucent);
    veil.Visible = true;
    Render();
    const Vector4 red = at(opaque);
    const Vector4 veiled = at(translucent);
    EXPECT_GT(red.x, 0.5f);
    EXPECT_LT(red.z, 0.2f) << "the backdrop shows over the opaque box";
    EXPECT_GT(veiled.x - sky.x, 0.05f) << "the translucent box is hidden behind the backdrop";
    EXPECT_LT(veiled.z - sky.z, -0.1f) << "the translucent box is hidden behind the backdrop";
}

TEST_F(RendererTest, AVeilTintsWhatIsSeenThroughItWithoutADrawOfItsOwnAsATranslucentPlaneWould)
{
    const Camera& camera = AddCamera();
    AddFloor();
    // A box standing through the veil: its top, above it, is not tinted.
    AddMesh(MeshRenderer::MeshKind::Box, {-0.5f, 0.25f, 5.0f}, Vector3(0.3f, 0.5f, 0.3f), Vector4(0.8f, 0.1f, 0.1f, 1));
    const Vector2 left = OnScreen(camera, Vector3(-0.5f, 0.0f, 3.0f));
    const Vector2 right = OnScreen(camera, Vector3(0.5f, 0.0f, 3.0f));
    const Vector2 boxTop = OnScreen(camera, Vector3(-0.5f, 0.5f, 5.0f));
    Render();
    const RenderStats bare = Drawn();
    const Vector4 plainLeft = Pixel(int(left.x), int(left.y));
    const Vector4 plainRight = Pixel(int(right.x), int(right.y));
    const Vector4 plainTop = Pixel(int(boxTop.x), int(boxTop.y));
    const Vector4 white(1.0f);

    // Over the left half of the road; lit from above it is white.
    AddMesh(MeshRenderer::MeshKind::Plane, {-0.5f, 0.05f, 5.0f}, {1, 1, 10}, Vector4(1, 1, 1, 0.5f)).Material =
        MeshRenderer::MaterialKind::Veil;
    Render();
    EXPECT_EQ(Drawn().DrawCalls, bare.DrawCalls);
    EXPECT_TRUE(Near(Pixel(int(left.x), int(left.y)), Blend(Vector4(Vector3(white), 0.5f), plainLeft), 0.02f));
    EXPECT_TRUE(Near(Pixel(int(right.x), int(right.y)), plainRight, 0.01f));
    EXPECT_TRUE(Near(Pixel(int(boxTop.x), int(boxTop.y)), plainTop, 0.01f));

    // A second veil is drawn as the translucent plane it is, one draw more, and looks the same.
    AddMesh(MeshRenderer::MeshKind::Plane, {0.5f, 0.05f, 5.0f}, {1, 1, 10}, Vector4(1, 1, 1, 0.5f)).Material =
        MeshRenderer::MaterialKind::Veil;
    Render();
    EXPECT_EQ(Drawn().DrawCalls, bare.DrawCalls + 1);
    EXPECT_TRUE(Near(Pixel(int(right.x), int(right.y)), Blend(Vector4(Vector3(white), 0.5f), plainRight), 0.02f));
}

TEST_F(RendererTest, ATrailIsARibbonThatNarrowsAndFadesBehindWhatLeavesIt)
{
    const Camera& camera = AddCamera();
    AddFloor();
    GameObject& ball = ActiveScene().CreateObject("Ball");
    TrailRenderer& trail = ball.AddComponent<TrailRenderer>();
    trail.Color = Vector4(1.0f, 0.0f, 1.0f, 1.0f);
    trail.Width = 0.5f;
    trail.Lifetime = 1.0f;
    // A second of rolling down the road, a point every few centimetres.
    for (int frame = 0; frame <= 60; ++frame)
    {
        ball.GetTransform().SetPosition(Vector3(0.0f, 0.01f, 1.0f + 0.1f * float(frame)));
        _engine.RunFrames(1, 1.0 / 60.0);
    }
    Render();
    const auto magenta = [this](const Vector2& at)
    {
        const Vector4 pixel = Pixel(int(at.x), int(at.y));
        return pixel.x - pixel.y;
    };
    const float fresh = magenta(OnScreen(camera, Vector3(0.0f, 0.0f, 6.5f)));
    const float older = magenta(OnScreen(camera, Vector3(0.0f, 0.0f, 3.0f)));
    const float beside = magenta(OnScreen(camera, Vector3(0.6f, 0.0f, 6.5f)));
    EXPECT_GT(fresh, 0.4f);
    EXPECT_LT(older, fresh - 0.2f);
    EXPECT_LT(beside, 0.05f);

    // Standing still, it is gone once its points have lived their time.
    _engine.RunFrames(70, 1.0 / 60.0);
    Render();
    EXPECT_LT(magenta(OnScreen(camera, Vector3(0.0f, 0.0f, 6.0f))), 0.05f);
}

TEST_F(RendererTest, ButtonsLookPressedOrDisabledAndSlidersShowTheirValue)
{
    GameObject& screen = AddScreen(0);
    const Vector4 color(0.2f, 0.4f, 1.0f, 1.0f);
    GameObject& usable = AddRect(screen, {20, 500, 100, 60});
    usable.AddComponent<Button>();
    usable.AddComponent<RawImage>().Color = color;
    GameObject& disabled = AddRect(screen, {200, 500, 100, 60});
    disabled.AddComponent<Button>().Interactable = false;
    disabled.AddComponent<RawImage>().Color = color;
    Slider& slider = AddRect(screen, {40, 200, 280, 40}).AddComponent<Slider>();
    slider.SetValue(0.25f);
    Render();

    const Vector4 clear = Renderer::ClearColor;
    EXPECT_TRUE(Near(Pixel(70, 530), color, 0.01f));
    EXPECT_TRUE(Near(Pixel(250, 530), Blend(Vector4(Vector3(color) * 0.78f, 0.5f), clear), 0.02f));
    // The handle at a quarter of the way, the filled track before it, the empty track after it.
    const Vector4 handle = Pixel(40 + 70, 220);
    const Vector4 filled = Pixel(40 + 35, 220);
    const Vector4 empty = Pixel(40 + 200, 220);
    EXPECT_TRUE(Near(handle, Vector4(1.0f), 0.02f));
    EXPECT_GT(filled.x, 0.9f);
    EXPECT_LT(empty.x, clear.x - 0.2f);

    UiInput::Process(ActiveScene(), PointerState{true, true, false, Vector2(70, 530)});
    ASSERT_TRUE(usable.GetComponent<Button>()->IsPressed());
    Render();
    EXPECT_TRUE(Near(Pixel(70, 530), Vector4(Vector3(color) * 0.78f, 1.0f), 0.02f));
}

TEST_F(RendererTest, TextsSitInTheirRectanglesAsTheirAlignmentSays)
{
    struct Row
    {
        Label::TextAlignment Alignment;
        // The middle of the text's pixels, as a fraction of the screen; within a fifth of it.
        Vector2 Middle;
    };
    // alignment, where the text's middle lies
    const Row rows[] = {{Label::TextAlignment::UpperLeft, {0.15f, 0.95f}},
                        {Label::TextAlignment::MiddleCenter, {0.5f, 0.5f}},
                        {Label::TextAlignment::LowerRight, {0.85f, 0.05f}}};
    GameObject& screen = AddScreen(0);
    Label& label = AddRect(screen, {0, 0, Width, Height}).AddComponent<Label>();
    label.Text = "Wg\nWg";
    label.Color = Vector4(1.0f, 0.0f, 0.0f, 1.0f);
    label.FontSize = 60.0f;
    for (const Row& row : rows)
    {
        label.Alignment = row.Alignment;
        Render();
        Vector2 low(1e9f);
        Vector2 high(-1e9f);
        for (int y = 0; y < Height; ++y)
        {
            for (int x = 0; x < Width; ++x)
            {
                const Vector4 pixel = Pixel(x, y);
                if (pixel.x > 0.8f && pixel.y < 0.4f && pixel.z < 0.5f)
                {
                    low = glm::min(low, Vector2(x, y));
                    high = glm::max(high, Vector2(x, y));
                }
            }
        }
        ASSERT_LT(low.x, high.x) << int(row.Alignment) << ": no text drawn";
        const Vector2 middle = (low + high) * 0.5f / Vector2(Width, Height);
        EXPECT_LT(glm::distance(middle, row.Middle), 0.2f)
            << int(row.Alignment) << " at " << middle.x << ", " << middle.y;
        // Two lines of 20 pixels each (60 reference units on a screen at a third of the reference size).
        EXPECT_NEAR(high.y - low.y, 40.0f, 8.0f) << int(row.Alignment);
    }
}

TEST_F(RendererTest, RawImagesShowTheirTexturesAsFilteredAndFollowTheirUpdates)
{
    auto texture = std::make_shared<Texture>(2, 1);
    texture->SetPixel(0, 0, Vector4(0, 0, 0, 1));
    texture->SetPixel(1, 0, Vector4(1, 1, 1, 1));
    texture->Apply();
    AddImage(AddScreen(0), {0, 0, Width, Height}, Vector4(1.0f)).SetTexture(texture);

    Render();
    // Bilinear: an even blend where the two texels meet.
    EXPECT_TRUE(Near(Pixel(Width / 2, 100), Vector4(0.5f), 0.03f));
    texture->FilterMode = Texture::Filter::Point;
    Render();
    EXPECT_TRUE(Near(Pixel(Width / 2 - 2, 100), Vector4(0.0f), 0.01f));
    EXPECT_TRUE(Near(Pixel(Width / 2 + 2, 100), Vector4(1.0f), 0.01f));

    texture->SetPixel(0, 0, Vector4(1, 0, 0, 1));
    Render();
    EXPECT_TRUE(Near(Pixel(10, 100), Vector4(0.0f), 0.01f)) << "drawn before Apply";
    texture->Apply();
    Render();
    EXPECT_TRUE(Near(Pixel(10, 100), Vector4(1, 0, 0, 1), 0.01f));
}

TEST_F(RendererTest, SteadyFramesAllocateNothing)
{
    AddBackdrop();
    AddCamera();
    AddFloor();
    for (int pin = 0; pin < 10; ++pin)
    {
        AddMesh(MeshRenderer::MeshKind::Pin, {0.2f * float(pin) - 1.0f, 0.2f, 3.0f}, {0.14f, 0.4f, 0.14f},
                Vector4(1.0f));
    }
    AddMesh(MeshRenderer::MeshKind::Sphere, {0, 0.3f, 1}, Vector3(0.5f), Vector4(0, 0, 1, 1)).BlobShadow = true;
    AddMesh(MeshRenderer::MeshKind::Plane, {0, 0.05f, 4}, {2, 1, 8}, Vector4(1, 1, 1, 0.3f));
    ParticleSystem& particles = ActiveScene().CreateObject("Sparks").AddComponent<ParticleSystem>();
    particles.RateOverTime = 60.0f;
    particles.StartLifetime = 0.5f;
    GameObject& screen = AddScreen(0);
    Label& label = AddRect(screen, {0, 560, Width, 80}).AddComponent<Label>();
    label.Text = "LEVEL 1";
    GameObject& button = AddRect(screen, {100, 100, 160, 60});
    button.AddComponent<Button>();
    button.AddComponent<RawImage>();
    AddRect(screen, {40, 200, 280, 40}).AddComponent<Slider>().SetValue(0.5f);

    _engine.SetRenderCallback([this] { _renderer->Render(ActiveScene(), Width, Height); });
    _engine.RunFrames(30, 1.0 / 60.0);
    const long before = AllocationCount::Now();
    _engine.RunFrames(120, 1.0 / 60.0);
    EXPECT_EQ(AllocationCount::Now() - before, 0);
    EXPECT_GT(particles.ParticleCount(), 10);
    // Backdrop; road, pins and ball; the pins' and the ball's cast shadows, the blob shadow, the plane, the particles
    // and the screen.
    EXPECT_EQ(Drawn().DrawCalls, 10);
}

TEST_F(RendererTest, TheScreenshotIsTheFrameWithItsTopRowFirst)
{
    AddBackdrop();
    Render();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("pinroll-shot-" + std::to_string(::getpid()) + ".png");
    ASSERT_EQ(Screenshot::Save(file, Width, Height), "");
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* image = stbi_load(file.string().c_str(), &width, &height, &channels, 3);
    std::filesystem::remove(file);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(width, Width);
    ASSERT_EQ(height, Height);
    const auto at = [image](int x, int row)
    {
        const stbi_uc* pixel = image + (std::size_t(row) * Width + std::size_t(x)) * 3;
        return Vector4(pixel[0], pixel[1], pixel[2], 255.0f) / 255.0f;
    };
    EXPECT_TRUE(Near(at(10, 0), TopColor, 0.02f));
    EXPECT_TRUE(Near(at(10, Height - 1), BottomColor, 0.02f));
    stbi_image_free(image);

    const std::string error = Screenshot::Save("/nonexistent-folder/shot.png", Width, Height);
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
}
} // namespace
