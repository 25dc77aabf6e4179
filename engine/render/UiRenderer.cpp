#include "engine/render/UiRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Gl.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiInput.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
// The glyphs the game's texts hold: printable ASCII, the arrows, the pointing finger and the gear. Each glyph is baked
// at every size, so each one left out keeps the atlas smaller; a glyph that is not here shows as ImGui's "?".
constexpr ImWchar GlyphRanges[] = {0x0020, 0x007E, 0x2190, 0x2193, 0x261D, 0x261D, 0x2699, 0x2699, 0};

// The looks of a button or slider that is held down, and of one that cannot be used.
const Vector4 PressedTint(0.78f, 0.78f, 0.78f, 1.0f);
const Vector4 DisabledTint(0.78f, 0.78f, 0.78f, 0.5f);

// The slider's parts: the track's height as a share of the rectangle's, and the colours.
constexpr float TrackHeight = 0.36f;
const Vector4 TrackColor(0.08f, 0.08f, 0.12f, 0.55f);
const Vector4 FillColor(1.0f, 1.0f, 1.0f, 0.9f);
const Vector4 HandleColor(1.0f, 1.0f, 1.0f, 1.0f);
const Vector4 HandleRimColor(0.2f, 0.2f, 0.25f, 0.6f);

// Directions round a circle, for the outline's copies of a text.
const ImVec2 OutlineOffsets[] = {{1.0f, 0.0f},  {0.707f, 0.707f},   {0.0f, 1.0f},  {-0.707f, 0.707f},
                                 {-1.0f, 0.0f}, {-0.707f, -0.707f}, {0.0f, -1.0f}, {0.707f, -0.707f}};

ImU32 Packed(const Vector4& color)
{
    return ImGui::ColorConvertFloat4ToU32(ImVec4(color.x, color.y, color.z, color.w));
}

// The look that the button on the object or above it gives it.
Vector4 Tint(const GameObject& object)
{
    const Button* button = object.GetComponentInParent<Button>();
    if (!button)
    {
        return Vector4(1.0f);
    }
    if (!button->IsInteractable())
    {
        return DisabledTint;
    }
    return button->IsPressed() ? PressedTint : Vector4(1.0f);
}

void CountDrawn(const ImDrawList& list, RenderStats& stats)
{
    for (const ImDrawCmd& command : list.CmdBuffer)
    {
        if (command.ElemCount > 0 && !command.UserCallback)
        {
            stats.Add(1, long(command.ElemCount / 3));
        }
    }
}

// Starts the screens behind the 3D view, drawn after its opaque part: they fill only the pixels its meshes left
// uncovered. ImGui's backend puts the stencil test back as it was once the list is drawn.
void BehindTheView(const ImDrawList*, const ImDrawCmd*)
{
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, SceneRenderer::CoveredStencilBit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void Draw(ImDrawList** lists, int count, RenderStats& stats)
{
    const ImGuiIO& io = ImGui::GetIO();
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = count;
    data.DisplayPos = ImVec2(0.0f, 0.0f);
    data.DisplaySize = io.DisplaySize;
    data.FramebufferScale = ImVec2(1.0f, 1.0f);
    for (int index = 0; index < count; ++index)
    {
        data.TotalVtxCount += lists[index]->VtxBuffer.Size;
        data.TotalIdxCount += lists[index]->IdxBuffer.Size;
        CountDrawn(*lists[index], stats);
    }
    ImGui_ImplOpenGL3_RenderDrawData(&data);
}
} // namespace

Result<std::unique_ptr<UiRenderer>> UiRenderer::Create(std::string_view versionLine, const std::filesystem::path& font)
{
    IMGUI_CHECKVERSION();
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of ImGui's own is kept between runs.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    std::unique_ptr<UiRenderer> renderer(new UiRenderer(context));

    const std::string path = font.string();
    // Rows as tall as the glyphs need rather than a power of two: OpenGL ES 3.0 takes any size.
    io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    for (std::size_t index = 0; index < FontSizes.size(); ++index)
    {
        ImFontConfig config;
        // Baked large enough that sub-pixel placement matters little: no oversampling, which keeps the atlas small.
        config.OversampleH = 1;
        config.OversampleV = 1;
        renderer->_fonts[index] =
            std::filesystem::is_regular_file(font)
                ? io.Fonts->AddFontFromFileTTF(path.c_str(), FontSizes[index], &config, GlyphRanges)
                : nullptr;
    }
    if (std::find(renderer->_fonts.begin(), renderer->_fonts.end(), nullptr) != renderer->_fonts.end())
    {
        Log::Error("The font {} cannot be read; texts use ImGui's built-in font", path);
        io.Fonts->Clear();
        renderer->_fonts.fill(io.Fonts->AddFontDefault());
    }
    // The backend wants the "#version" line alone.
    const std::string version(versionLine.substr(0, versionLine.find('\n')));
    if (!ImGui_ImplOpenGL3_Init(version.c_str()) || !ImGui_ImplOpenGL3_CreateDeviceObjects())
    {
        return Result<std::unique_ptr<UiRenderer>>::Failure("Dear ImGui's OpenGL backend cannot start");
    }
    // The atlas is built and uploaded once, here, for the whole run; its pixels are on the GPU now.
    io.Fonts->ClearTexData();
    renderer->_behind = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    WarmUp();
    return renderer;
}

void UiRenderer::WarmUp()
{
    // An empty rectangle each way frames draw screens: behind the view, with the stencil test, and over it.
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1.0f, 1.0f);
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    list.PushTextureID(io.Fonts->TexID);
    list.PushClipRect(ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f));
    list.AddCallback(BehindTheView, nullptr);
    list.AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(0.0f, 0.0f), IM_COL32_WHITE);
    list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    list.AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(0.0f, 0.0f), IM_COL32_WHITE);
    ImDrawList* lists = &list;
    RenderStats ignored;
    Draw(&lists, 1, ignored);
    // Handed to the driver now, with the uploads of the font atlas and the scene's meshes before it, so that it has
    // done them by the first frame rather than on it.
    glFlush();
}

UiRenderer::UiRenderer(ImGuiContext* context) : _context(context) {}

UiRenderer::~UiRenderer()
{
    _behind.reset();
    if (ImGui::GetIO().BackendRendererUserData)
    {
        ImGui_ImplOpenGL3_Shutdown();
    }
    ImGui::DestroyContext(_context);
}

void UiRenderer::Build(const Scene& scene, int width, int height)
{
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width), float(height));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    // ImGui animates nothing of ours; it only wants a positive step.
    io.DeltaTime = 1.0f / 60.0f;
    _height = float(height);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();

    // The same preparation ImGui gives its own lists at NewFrame.
    _behind->_ResetForNewFrame();
    _behind->PushTextureID(io.Fonts->TexID);
    _behind->PushClipRectFullScreen();
    _behind->AddCallback(BehindTheView, nullptr);
    ImDrawList& over = *ImGui::GetBackgroundDrawList();

    _textures.ReleaseUnused();
    _canvases.clear();
    Canvas::Collect(scene, _canvases);
    for (const Canvas* canvas : _canvases)
    {
        DrawScreen(*canvas, canvas->SortOrder < 0 ? *_behind : over);
    }
    ImGui::Render();
}

void UiRenderer::DrawBehind(RenderStats& stats)
{
    ImDrawList* list = _behind.get();
    Draw(&list, 1, stats);
}

void UiRenderer::DrawOver(RenderStats& stats)
{
    // ImGui's own draw data: the screens, and any ImGui window drawn this frame on top of them.
    const ImDrawData* data = ImGui::GetDrawData();
    Draw(data->CmdLists, data->CmdListsCount, stats);
}

void UiRenderer::DrawScreen(const Canvas& canvas, ImDrawList& list)
{
    _objects.clear();
    canvas.CollectObjects(_objects);
    for (const GameObject* object : _objects)
    {
        const RawImage* image = object->GetComponent<RawImage>();
        const Slider* slider = object->GetComponent<Slider>();
        const Label* label = object->GetComponent<Label>();
        if (!image && !slider && !label)
        {
            continue;
        }
        const Vector4 tint = Tint(*object);
        if (image)
        {
            DrawImage(*image, tint, list);
        }
        if (slider)
        {
            DrawSlider(*slider, tint, list);
        }
        if (label)
        {
            DrawLabel(*label, tint, list);
        }
    }
}

void UiRenderer::DrawImage(const RawImage& image, const Vector4& tint, ImDrawList& list)
{
    const Rect rect = RectLayout::PixelRectOf(image.GetGameObject());
    const ImVec2 topLeft(rect.X, _height - rect.Y - rect.Height);
    const ImVec2 bottomRight(rect.X + rect.Width, _height - rect.Y);
    const ImU32 color = Packed(image.Color * tint);
    if (const std::shared_ptr<Texture>& texture = image.GetTexture())
    {
        // Texture row 0 is the bottom one, and ImGui's y runs down.
        const GLuint name = _textures.Get(texture);
        list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(name)), topLeft, bottomRight,
                      ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f), color);
    }
    else
    {
        list.AddRectFilled(topLeft, bottomRight, color);
    }
}

void UiRenderer::DrawSlider(const Slider& slider, const Vector4& tint, ImDrawList& list) const
{
    const Rect rect = RectLayout::PixelRectOf(slider.GetGameObject());
    const Vector4 look = !slider.IsInteractable()              ? DisabledTint * tint
                         : UiInput::DraggedSlider() == &slider ? PressedTint * tint
                                                               : tint;
    const float middle = _height - rect.Y - 0.5f * rect.Height;
    const float track = 0.5f * TrackHeight * rect.Height;
    const float handleX = rect.X + slider.NormalizedValue() * rect.Width;
    const float radius = 0.5f * rect.Height;
    list.AddRectFilled(ImVec2(rect.X, middle - track), ImVec2(rect.X + rect.Width, middle + track),
                       Packed(TrackColor * look), track);
    list.AddRectFilled(ImVec2(rect.X, middle - track), ImVec2(handleX, middle + track), Packed(FillColor * look),
                       track);
    list.AddCircleFilled(ImVec2(handleX, middle), radius, Packed(HandleRimColor * look));
    list.AddCircleFilled(ImVec2(handleX, middle), radius * 0.85f, Packed(HandleColor * look));
}

void UiRenderer::DrawLabel(const Label& label, const Vector4& tint, ImDrawList& list) const
{
    const float size = label.PixelFontSize();
    if (label.Text.empty() || !(size > 0.0f))
    {
        return;
    }
    const ImFont* font = FontFor(size);
    const Rect rect = RectLayout::PixelRectOf(label.GetGameObject());
    const Vector2 factors = label.AlignmentFactors();
    const ImU32 color = Packed(label.Color * tint);
    const ImU32 outline = Packed(label.EffectiveOutlineColor() * tint);
    // The outline: the text in its colour, moved round a circle of the outline's width, under the text itself.
    const float width = std::max(label.OutlineWidth * size, 0.0f);
    const float rounded = width > 0.0f ? std::max(std::round(width), 1.0f) : 0.0f;

    const std::string_view text = label.Text;
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    // The block's top edge, with y from the bottom; lines are size apart.
    const float blockHeight = float(lines) * size;
    const float top = rect.Y + (rect.Height - blockHeight) * factors.y + blockHeight;
    std::size_t start = 0;
    for (int line = 0; line < lines; ++line)
    {
        const std::size_t stop = std::min(text.find('\n', start), text.size());
        const char* first = text.data() + start;
        const char* last = text.data() + stop;
        const float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, first, last).x;
        // Whole pixels keep the glyphs crisp.
        const ImVec2 position(std::round(rect.X + (rect.Width - width) * factors.x),
                              std::round(_height - top + float(line) * size));
        if (rounded > 0.0f)
        {
            for (const ImVec2& offset : OutlineOffsets)
            {
                list.AddText(font, size, ImVec2(position.x + offset.x * rounded, position.y + offset.y * rounded),
                             outline, first, last);
            }
        }
        list.AddText(font, size, position, color, first, last);
        start = stop + 1;
    }
}

const ImFont* UiRenderer::FontFor(float pixelSize) const
{
    for (std::size_t index = 0; index < FontSizes.size(); ++index)
    {
        if (FontSizes[index] >= pixelSize)
        {
            return _fonts[index];
        }
    }
    return _fonts.back();
}
