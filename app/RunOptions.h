#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// What the command line asks of a run of the game: its window or headless screen, its frames, its data and content
// folders, and who plays the finger.
struct PixelSize
{
    int Width;
    int Height;
};

struct RunOptions
{
    bool Headless = false;
    // --fps N: a headless run's fixed frame clock, frames a second.
    int Fps = 60;
    // --autoplay-table: print how often the built-in player gets through each level instead of playing.
    bool AutoplayTable = false;
    int Frames = 600;
    std::optional<std::filesystem::path> DataDir;
    std::filesystem::path Content = PINROLL_SOURCE_DIR "/content";
    std::optional<std::uint64_t> Seed;
    std::string AnalyticsStatus = "available";
    std::string Drag;
    bool Trace = false;
    bool UiDump = false;
    // --window WxH: the window's size, or a headless run's screen size.
    std::optional<PixelSize> WindowSize;
    bool Fullscreen = false;
    std::optional<std::filesystem::path> Screenshot;
    bool Stats = false;
    // Whether --frames was given: a window run without it runs until it is closed.
    bool FramesGiven = false;
    bool Autoplay = false;
    float AutoplaySkill = 1.0f;
    // Attempts the built-in player plays before the run ends; 0 plays on.
    int Levels = 0;
};
