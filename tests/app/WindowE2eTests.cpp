#include "tests/app/ChildProcess.h"
#include "tests/engine/platform/TempFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

// Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <X11/Xlib.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
constexpr int Width = 720;
constexpr int Height = 1280;

struct Color
{
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
};

float Distance(const Color& a, const Color& b)
{
    return std::max({std::abs(a.R - b.R), std::abs(a.G - b.G), std::abs(a.B - b.B)});
}

std::ostream& operator<<(std::ostream& out, const Color& color)
{
    return out << "(" << color.R << ", " << color.G << ", " << color.B << ")";
}

// A PNG read into memory, rows from the top.
class Image
{
public:
    explicit Image(const fs::path& file)
    {
        int channels = 0;
        stbi_uc* pixels = stbi_load(file.string().c_str(), &_width, &_height, &channels, 3);
        if (pixels)
        {
            _pixels.assign(pixels, pixels + std::size_t(_width) * std::size_t(_height) * 3);
            stbi_image_free(pixels);
        }
    }

    int Width() const { return _width; }
    int Height() const { return _height; }
    // x from the left, row from the top.
    Color At(int x, int row) const
    {
        const std::size_t at = (std::size_t(row) * std::size_t(_width) + std::size_t(x)) * 3;
        return {_pixels[at] / 255.0f, _pixels[at + 1] / 255.0f, _pixels[at + 2] / 255.0f};
    }
    // The mean colour of a square block.
    Color Mean(int left, int top, int size) const
    {
        Color sum;
        for (int row = top; row < top + size; ++row)
        {
            for (int x = left; x < left + size; ++x)
            {
                const Color pixel = At(x, row);
                sum = {sum.R + pixel.R, sum.G + pixel.G, sum.B + pixel.B};
            }
        }
        const float count = float(size * size);
        return {sum.R / count, sum.G / count, sum.B / count};
    }

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};

// The top-level window of that title; 0 when there is none.
::Window FindTopLevelWindow(::Display* connection, const std::string& title)
{
    ::Window rootReturn = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    ::Window found = 0;
    if (XQueryTree(connection, DefaultRootWindow(connection), &rootReturn, &parent, &children, &count))
    {
        for (unsigned int index = 0; index < count && !found; ++index)
        {
            char* name = nullptr;
            if (XFetchName(connection, children[index], &name) && name && title == name)
            {
                found = children[index];
            }
            if (name)
            {
                XFree(name);
            }
        }
        XFree(children);
    }
    return found;
}

// Asks the top-level window of that title to close, as its close button would: the WM_DELETE_WINDOW message a window
// manager sends (Xvfb runs none). False when no such window is found.
bool CloseWindow(const std::string& display, const std::string& title)
{
    ::Display* connection = XOpenDisplay(display.c_str());
    if (!connection)
    {
        return false;
    }
    bool sent = false;
    if (const ::Window window = FindTopLevelWindow(connection, title))
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(connection, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        sent = XSendEvent(connection, window, False, NoEventMask, &event) != 0;
    }
    XCloseDisplay(connection);
    return sent;
}

// Another program's window over the whole screen, raised and given the keyboard focus, as a window manager does when
// a person switches to it; Uncover lowers it and gives the focus back, as switching back does.
class CoveringWindow
{
public:
    CoveringWindow(const std::string& display, int width, int height) : _connection(XOpenDisplay(display.c_str()))
    {
        if (!_connection)
        {
            return;
        }
        _window = XCreateSimpleWindow(_connection, DefaultRootWindow(_connection), 0, 0, unsigned(width),
                                      unsigned(height), 0, 0, WhitePixel(_connection, DefaultScreen(_connection)));
        XStoreName(_connection, _window, "cover");
        XSelectInput(_connection, _window, StructureNotifyMask);
        XMapRaised(_connection, _window);
        // Only a window that is shown can take the focus.
        XEvent event{};
        do
        {
            XWindowEvent(_connection, _window, StructureNotifyMask, &event);
        } while (event.type != MapNotify);
        XSetInputFocus(_connection, _window, RevertToParent, CurrentTime);
        XSync(_connection, False);
    }
    ~CoveringWindow()
    {
        if (_connection)
        {
            XDestroyWindow(_connection, _window);
            XCloseDisplay(_connection);
        }
    }
    CoveringWindow(const CoveringWindow&) = delete;
    CoveringWindow& operator=(const CoveringWindow&) = delete;

    // Whether this window is shown and has the focus.
    bool HasFocus() const
    {
        ::Window focused = 0;
        int revertTo = 0;
        return _connection && XGetInputFocus(_connection, &focused, &revertTo) && focused == _window;
    }

    // Lowers this window under the others and gives the focus to the top-level window of that title; false when there
    // is none.
    bool Uncover(const std::string& title)
    {
        const ::Window next = _connection ? FindTopLevelWindow(_connection, title) : 0;
        if (!next)
        {
            return false;
        }
        XLowerWindow(_connection, _window);
        XSetInputFocus(_connection, next, RevertToParent, CurrentTime);
        XSync(_connection, False);
        ::Window focused = 0;
        int revertTo = 0;
        return XGetInputFocus(_connection, &focused, &revertTo) && focused == next;
    }

private:
    ::Display* _connection;
    ::Window _window = 0;
};

// One "ball at" trace line: the game time, the ball's x (across the road) and z (down it).
struct BallSample
{
    double Time;
    float X;
    float Z;
};

// The game time and the ball's place of each "ball at" trace line after the first line holding from.
std::vector<BallSample> BallAfter(const std::string& output, const std::string& from)
{
    std::vector<BallSample> samples;
    const std::size_t start = output.find(from);
    if (start == std::string::npos)
    {
        return samples;
    }
    static const std::regex ballAt(R"(Trace ([0-9.]+) s: ball at \((-?[0-9.]+), -?[0-9.]+, (-?[0-9.]+)\))");
    for (std::sregex_iterator match(output.begin() + std::ptrdiff_t(start), output.end(), ballAt), end; match != end;
         ++match)
    {
        samples.push_back({std::stod((*match)[1].str()), std::stof((*match)[2].str()), std::stof((*match)[3].str())});
    }
    return samples;
}

// A content folder copied from the shipped one whose road surfaces are all painted one strong colour, so that the
// road is told from the backdrop beyond doubt.
class RecolouredContent
{
public:
    explicit RecolouredContent(const fs::path& folder) : _folder(folder)
    {
        fs::remove_all(folder);
        fs::copy(PINROLL_SOURCE_DIR "/content", folder, fs::copy_options::recursive);
        // The chunks and the parts they are built of.
        for (const char* templates : {"Chunks", "Parts"})
        {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder / templates))
            {
                if (entry.path().extension() == ".json")
                {
                    nlohmann::json object = nlohmann::json::parse(std::ifstream(entry.path()));
                    Paint(object);
                    std::ofstream(entry.path()) << object.dump(2);
                }
            }
        }
    }
    ~RecolouredContent() { fs::remove_all(_folder); }

    static constexpr Color Road{0.8f, 0.1f, 0.1f};

    // The backdrop's top and bottom colours, from the screens of the content.
    std::pair<Color, Color> BackdropColors() const
    {
        const nlohmann::json screens = nlohmann::json::parse(std::ifstream(_folder / "UI" / "Screens.json"));
        const nlohmann::json* gradient = Find(screens, "VerticalBackgroundGradient");
        if (!gradient)
        {
            return {};
        }
        const auto color = [](const nlohmann::json& rgba)
        {
            return Color{rgba[0].get<float>(), rgba[1].get<float>(), rgba[2].get<float>()};
        };
        return {color((*gradient)["_colorTop"]), color((*gradient)["_colorBottom"])};
    }

private:
    static void Paint(nlohmann::json& node)
    {
        if (node.is_object() && node.value("type", "") == "MeshRenderer" && node.value("Mesh", "") == "Box")
        {
            node["Color"] = {Road.R, Road.G, Road.B, 1.0f};
        }
        if (node.is_structured())
        {
            for (nlohmann::json& child : node)
            {
                Paint(child);
            }
        }
    }

    static const nlohmann::json* Find(const nlohmann::json& node, const std::string& type)
    {
        if (node.is_object() && node.value("type", "") == type)
        {
            return &node;
        }
        if (node.is_structured())
        {
            for (const nlohmann::json& child : node)
            {
                if (const nlohmann::json* found = Find(child, type))
                {
                    return found;
                }
            }
        }
        return nullptr;
    }

    fs::path _folder;
};

// One X server (Xvfb, 720 x 1280, no window manager) for the window runs of all tests; each test has its own data
// folder.
class WindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // -displayfd 1: the server picks a free display and writes its number to its standard output.
        _server = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0",
                                     std::to_string(Width) + "x" + std::to_string(Height) + "x24", "-nolisten", "tcp"});
        ASSERT_TRUE(_server->Started()) << "Xvfb cannot start (scripts/setup installs it)";
        static const std::regex number(R"((^|\n)([0-9]+)\n)");
        std::smatch match;
        for (int attempt = 0; attempt < 100 && !std::regex_search(_server->Output(), match, number); ++attempt)
        {
            _server->ReadFor(100ms);
        }
        ASSERT_FALSE(match.empty()) << "Xvfb gave no display number:\n" << _server->Output();
        _display = fmt::format(":{}", match[2].str());
    }
    static void TearDownTestSuite() { _server.reset(); }

    std::vector<std::string> Pinroll(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {PINROLL_EXECUTABLE, "--data-dir", (_data / "progress").string()});
        return arguments;
    }
    std::vector<std::string> OnDisplay() const { return {"DISPLAY=" + _display}; }

    // Runs xdotool on the test's X server; whether it succeeded.
    bool Xdotool(std::vector<std::string> commands) const
    {
        commands.insert(commands.begin(), "xdotool");
        ChildProcess tool(commands, OnDisplay());
        return tool.WaitForExit(30s) == 0;
    }

    static inline std::unique_ptr<ChildProcess> _server;
    static inline std::string _display;
    const TempFolder _folder;
    const fs::path& _data = _folder.Path();
};

TEST_F(WindowTest, AWindowRunReachesTheMenuAndDrawsTheBackdropAndTheLitRoad)
{
    const RecolouredContent content(_data / "content");
    const fs::path shot = _data / "window.png";
    ChildProcess run(Pinroll({"--content", (_data / "content").string(), "--frames", "90", "--screenshot",
                              shot.string(), "--stats"}),
                     OnDisplay());
    ASSERT_EQ(run.WaitForExit(120s), 0) << run.Output();
    EXPECT_NE(run.Output().find("GameManager - New Game State: Menu"), std::string::npos) << run.Output();
    EXPECT_NE(run.Output().find("90 frames: "), std::string::npos) << run.Output();

    const Image image(shot);
    ASSERT_EQ(image.Width(), Width);
    ASSERT_EQ(image.Height(), Height);
    // The backdrop shows its top colour pure above the horizon (left of the settings gear); below it, beside the
    // road, lies the green ground.
    const Color top = content.BackdropColors().first;
    EXPECT_LT(Distance(image.At(10, 10), top), 0.03f) << image.At(10, 10) << " is not " << top;
    const Color ground = image.At(10, Height - 10);
    EXPECT_GT(ground.G, ground.R + 0.05f) << ground;
    EXPECT_GT(ground.G, ground.B + 0.05f) << ground;
    // The road runs up the middle, lit from above: red stronger than its ambient share alone could make it (about
    // half), under the pale surface fog.
    const Color road = image.Mean(Width / 2 - 4, Height / 2 - 44, 8);
    EXPECT_GT(road.R, 0.7f) << road;
    EXPECT_GT(road.R - road.G, 0.3f) << road;
}

// The contrast ratio of two colours, from their relative luminance (sRGB).
float Contrast(const Color& a, const Color& b)
{
    const auto luminance = [](const Color& color)
    {
        const auto linear = [](float channel)
        {
            return channel <= 0.03928f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * linear(color.R) + 0.7152f * linear(color.G) + 0.0722f * linear(color.B);
    };
    const float la = luminance(a);
    const float lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The pixel rectangle of the widget of that name in a --ui-dump, as x from the left, row of its top from the top,
// width and height.
std::optional<std::array<int, 4>> DumpedRect(const std::string& output, const std::string& name, int height)
{
    const std::regex line("\"" + name + R"(" \[([0-9.]+), ([0-9.]+), ([0-9.]+), ([0-9.]+)\])");
    std::smatch match;
    if (!std::regex_search(output, match, line))
    {
        return std::nullopt;
    }
    const float x = std::stof(match[1].str());
    const float y = std::stof(match[2].str());
    const float w = std::stof(match[3].str());
    const float h = std::stof(match[4].str());
    return std::array<int, 4>{int(x), int(float(height) - y - h), int(w), int(h)};
}

TEST_F(WindowTest, TheMenuShowsTheBallsCastShadowAndOutlinedTextThatStandsOffWhatIsBehindIt)
{
    const fs::path shot = _data / "menu.png";
    ChildProcess run(Pinroll({"--frames", "90", "--screenshot", shot.string(), "--ui-dump"}), OnDisplay());
    ASSERT_EQ(run.WaitForExit(120s), 0) << run.Output();
    const Image image(shot);
    ASSERT_EQ(image.Width(), Width);

    // The ball: its blue pixels' box. Its shadow falls away from the light (above, behind and to the left): on the
    // road to its right, darker than the lit road as far to its left.
    int left = Width;
    int right = 0;
    int top = Height;
    int bottom = 0;
    for (int row = Height / 3; row < Height; ++row)
    {
        for (int x = 0; x < Width; ++x)
        {
            const Color pixel = image.At(x, row);
            if (pixel.B > 0.6f && pixel.R < 0.35f && pixel.G < 0.45f)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
    }
    ASSERT_LT(left, right) << "no ball in sight";
    const int row = bottom - (bottom - top) / 4;
    const Color shadow = image.Mean(right + 6, row - 4, 8);
    const Color lit = image.Mean(left - 40, row - 4, 8);
    EXPECT_LT(Contrast(shadow, Color{}), Contrast(lit, Color{}) * 0.8f) << shadow << " in the shadow, " << lit;

    // The level's text: dark letters, each edge of them set off by its light outline at least 4.5 : 1.
    const auto rect = DumpedRect(run.Output(), "Level", Height);
    ASSERT_TRUE(rect) << run.Output();
    const auto [x0, row0, w, h] = *rect;
    const Color text{0.12f, 0.14f, 0.22f};
    const auto isText = [&](int x, int y)
    {
        return Distance(image.At(x, y), text) < 0.1f;
    };
    int edges = 0;
    int setOff = 0;
    for (int y = row0 + 3; y < row0 + h - 3; ++y)
    {
        for (int x = x0 + 3; x < x0 + w - 3; ++x)
        {
            if (!isText(x, y) || isText(x + 1, y))
            {
                continue;
            }
            // A letter's right edge: what lies just beyond it.
            ++edges;
            setOff += Contrast(image.At(x + 2, y), text) >= 4.5f ? 1 : 0;
        }
    }
    ASSERT_GT(edges, 50) << "no text found in the level's rectangle";
    EXPECT_GT(float(setOff), 0.9f * float(edges)) << setOff << " of " << edges << " edges";
}

TEST_F(WindowTest, RealPointerEventsStartTheLevelAndSteerTheBallAndTheCloseButtonEndsTheRun)
{
    ChildProcess run(Pinroll({"--trace"}), OnDisplay());
    ASSERT_TRUE(run.WaitForOutput("New Game State: Menu", 120s)) << run.Output();

    // A tap on the menu starts the level; then press, drag right for about a second, release.
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", "360", "900", "click", "1"}));
    ASSERT_TRUE(run.WaitForOutput("New Game State: Game", 30s)) << run.Output();
    std::vector<std::string> drag = {"mousemove", "--sync", "300", "900", "mousedown", "1"};
    for (int step = 1; step <= 20; ++step)
    {
        drag.insert(drag.end(), {"sleep", "0.05", "mousemove", "--sync", std::to_string(300 + 10 * step), "900"});
    }
    drag.insert(drag.end(), {"mouseup", "1"});
    ASSERT_TRUE(Xdotool(drag));

    // The trace gives the ball's place once a game second.
    bool movedRight = false;
    for (int attempt = 0; attempt < 100 && !movedRight; ++attempt)
    {
        run.ReadFor(100ms);
        const std::vector<BallSample> ball = BallAfter(run.Output(), "game state Game");
        movedRight = std::any_of(ball.begin(), ball.end(), [](const BallSample& sample) { return sample.X > 0.1f; });
    }
    EXPECT_TRUE(movedRight) << run.Output();

    ASSERT_TRUE(CloseWindow(_display, "pinroll"));
    ASSERT_EQ(run.WaitForExit(60s), 0) << run.Output();
    EXPECT_NE(run.Output().find("Quit requested: stopping after frame "), std::string::npos) << run.Output();
    // Both stores were closed in order: nothing is left in their write-ahead logs.
    for (const char* leftover : {"prefs.db-wal", "analytics.db-wal"})
    {
        EXPECT_FALSE(fs::exists(_data / "progress" / leftover)) << leftover;
    }
}

TEST_F(WindowTest, TheBuiltInPlayerPlaysAWindowRunInPlaceOfTheMouseWhileTheWindowStaysResponsive)
{
    ChildProcess run(Pinroll({"--autoplay", "--trace"}), OnDisplay());
    // It taps the start button itself and steers off the middle.
    ASSERT_TRUE(run.WaitForOutput("New Game State: Game", 60s)) << run.Output();
    bool steered = false;
    for (int attempt = 0; attempt < 100 && !steered; ++attempt)
    {
        run.ReadFor(100ms);
        const std::vector<BallSample> ball = BallAfter(run.Output(), "game state Game");
        steered =
            std::any_of(ball.begin(), ball.end(), [](const BallSample& sample) { return std::abs(sample.X) > 0.05f; });
    }
    EXPECT_TRUE(steered) << run.Output();
    // The window still handles its own events: its close button ends the run.
    ASSERT_TRUE(CloseWindow(_display, "pinroll"));
    EXPECT_EQ(run.WaitForExit(60s), 0) << run.Output();
}

TEST_F(WindowTest, AnotherWindowTakingTheFocusPausesTheGameUntilThePlayerTapsResume)
{
    ChildProcess run(Pinroll({"--trace"}), OnDisplay());
    ASSERT_TRUE(run.WaitForOutput("New Game State: Menu", 120s)) << run.Output();
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", "360", "900", "click", "1"}));
    ASSERT_TRUE(run.WaitForOutput("New Game State: Game", 30s)) << run.Output();
    // The trace gives the ball's place once a game second: two of them, the second further down the road.
    std::vector<BallSample> rolling;
    for (int attempt = 0; attempt < 300 && (rolling.size() < 2 || rolling.back().Z <= rolling.front().Z); ++attempt)
    {
        run.ReadFor(100ms);
        rolling = BallAfter(run.Output(), "game state Game");
    }
    ASSERT_GE(rolling.size(), 2u) << run.Output();
    ASSERT_GT(rolling.back().Z, rolling.front().Z) << run.Output();

    // Whole lines only, so that each trace line falls on one side of a mark.
    const auto mark = [&run]
    {
        return run.Output().rfind('\n') + 1;
    };
    std::size_t coveredFrom = 0;
    std::size_t coveredTo = 0;
    {
        CoveringWindow cover(_display, Width, Height);
        ASSERT_TRUE(cover.HasFocus());
        coveredFrom = mark();
        // The stop shows only as the trace going quiet, so the cover stays for a fixed while: four seconds, in which
        // a running clock would pass at least two game seconds, even through a perfect's slow motion.
        run.ReadFor(4s);
        coveredTo = mark();
        ASSERT_TRUE(cover.Uncover("pinroll"));
    }
    // SDL reports a focus change about 0.2 s after it, and the time scale holds from the next frame: at most the game
    // second then under way ends.
    const std::vector<BallSample> covered = BallAfter(run.Output().substr(coveredFrom, coveredTo - coveredFrom), "");
    EXPECT_LE(covered.size(), 1u) << run.Output();
    const BallSample stopped = covered.empty() ? rolling.back() : covered.back();

    // With the focus back the game stays paused under its pause screen until the player taps Resume; after a short
    // countdown the clock and the ball go on from where they stood.
    run.ReadFor(3s);
    const std::size_t tappedAt = mark();
    EXPECT_TRUE(BallAfter(run.Output().substr(coveredTo, tappedAt - coveredTo), "").empty()) << run.Output();
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", "360", "614", "click", "1"}));
    std::vector<BallSample> resumed;
    for (int attempt = 0; attempt < 300 && resumed.size() < 2; ++attempt)
    {
        run.ReadFor(100ms);
        resumed = BallAfter(run.Output().substr(tappedAt), "");
    }
    ASSERT_GE(resumed.size(), 2u) << run.Output();
    EXPECT_GT(resumed.front().Time, stopped.Time) << run.Output();
    EXPECT_GT(resumed.back().Z, stopped.Z) << run.Output();

    ASSERT_TRUE(CloseWindow(_display, "pinroll"));
    EXPECT_EQ(run.WaitForExit(60s), 0) << run.Output();
}

TEST_F(WindowTest, TheOffScreenHeadlessScreenshotHasTheWindowsPicture)
{
    const fs::path windowShot = _data / "window.png";
    const fs::path headlessShot = _data / "headless.png";
    ChildProcess window(Pinroll({"--frames", "90", "--screenshot", windowShot.string()}), OnDisplay());
    ASSERT_EQ(window.WaitForExit(120s), 0) << window.Output();
    // No display at all for the headless run: SDL's offscreen driver.
    ChildProcess headless(
        Pinroll({"--headless", "--frames", "90", "--window", "720x1280", "--screenshot", headlessShot.string()}),
        {"DISPLAY="});
    ASSERT_EQ(headless.WaitForExit(120s), 0) << headless.Output();

    const Image a(windowShot);
    const Image b(headlessShot);
    ASSERT_EQ(a.Width(), Width);
    ASSERT_EQ(b.Width(), Width);
    ASSERT_EQ(b.Height(), Height);
    // Block by block, the same picture: the same screens and scene in the same places.
    constexpr int Block = 16;
    float worst = 0.0f;
    for (int top = 0; top < Height; top += Block)
    {
        for (int left = 0; left < Width; left += Block)
        {
            worst = std::max(worst, Distance(a.Mean(left, top, Block), b.Mean(left, top, Block)));
        }
    }
    EXPECT_LT(worst, 0.05f);
}

TEST_F(WindowTest, WithoutADisplayOrWithTooOldAnOpenGLTheRunEndsWithOneClearLine)
{
    struct Row
    {
        std::vector<std::string> Environment;
        int ExitStatus;
        const char* Says;
    };
    // environment, exit status, what its line says
    const Row rows[] = {
        {{"DISPLAY=", "WAYLAND_DISPLAY="}, 3, "No display to open the window on"},
        {{"DISPLAY=:" + std::to_string(4000 + ::getpid() % 1000), "WAYLAND_DISPLAY="}, 3, "Cannot reach the display"},
        {{"DISPLAY=" + _display, "MESA_GL_VERSION_OVERRIDE=3.0"},
         1,
         "pinroll needs OpenGL 3.3 with the core profile; the driver offers OpenGL 3.0"},
    };
    for (const Row& row : rows)
    {
        ChildProcess run(Pinroll({}), row.Environment);
        EXPECT_EQ(run.WaitForExit(60s), row.ExitStatus) << row.Says << "\n" << run.Output();
        EXPECT_NE(run.Output().find(row.Says), std::string::npos) << run.Output();
        // It stopped before it touched the saved progress.
        EXPECT_FALSE(fs::exists(_data / "progress" / "prefs.db")) << row.Says;
    }
}
TEST_F(WindowTest, TheSoundCardOpensBesideTheWindowOrTheRunPlaysOnWithoutSoundAndSaysSoOnce)
{
    struct Row
    {
        const char* Driver;
        // What the one line about the sound says; null when the card opens.
        const char* Says;
    };
    // SDL's dummy driver opens a card that plays into nothing; a driver SDL does not know opens none.
    const Row rows[] = {{"dummy", nullptr}, {"no-such-driver", "The sound card cannot start"}};
    for (const Row& row : rows)
    {
        std::vector<std::string> environment = OnDisplay();
        environment.push_back(std::string("SDL_AUDIODRIVER=") + row.Driver);
        ChildProcess run(Pinroll({"--frames", "30"}), environment);
        EXPECT_EQ(run.WaitForExit(60s), 0) << row.Driver << "\n" << run.Output();
        const std::string& output = run.Output();
        EXPECT_NE(output.find("First frame shown"), std::string::npos) << output;
        const std::regex withoutSound("playing without sound");
        const auto lines =
            std::distance(std::sregex_iterator(output.begin(), output.end(), withoutSound), std::sregex_iterator());
        EXPECT_EQ(lines, row.Says ? 1 : 0) << row.Driver << "\n" << output;
        if (row.Says)
        {
            EXPECT_NE(output.find(row.Says), std::string::npos) << output;
        }
    }
}

TEST_F(WindowTest, WindowOptionsThatDoNotReadAndScreenshotsThatCannotBeWrittenSaySo)
{
    struct Row
    {
        std::vector<std::string> Arguments;
        int ExitStatus;
        const char* Says;
    };
    // arguments, exit status, what it says
    const Row rows[] = {
        {{"--headless", "--window", "10x10"}, 2, "expected WxH, each from 16 to 8192 pixels"},
        {{"--headless", "--window", "720"}, 2, "expected WxH"},
        {{"--headless", "--window", "720x1280x3"}, 2, "expected WxH"},
        {{"--headless", "--fullscreen"}, 2, "--headless excludes --fullscreen"},
        {{"--headless", "--frames", "2", "--screenshot", "/nonexistent-folder/shot.png"},
         1,
         "Cannot write the screenshot /nonexistent-folder/shot.png"},
    };
    for (const Row& row : rows)
    {
        ChildProcess run(Pinroll(row.Arguments), {"DISPLAY="});
        EXPECT_EQ(run.WaitForExit(60s), row.ExitStatus) << row.Says << "\n" << run.Output();
        EXPECT_NE(run.Output().find(row.Says), std::string::npos) << run.Output();
    }
}
} // namespace
