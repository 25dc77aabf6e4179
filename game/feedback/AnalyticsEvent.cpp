#include "game/feedback/AnalyticsEvent.h"

#include "kit/services/AnalyticsKit.h"

#include <fmt/format.h>

#include <iterator>
#include <string_view>

namespace
{
// "level_completed_-2147483648", the longest name there is.
constexpr std::size_t LongestName = 27;

void WriteLevelName(std::string& text, std::string_view prefix, int level)
{
    text += prefix;
    fmt::format_to(std::back_inserter(text), "{}", level);
}
} // namespace

std::string AnalyticsEvent::Name() const
{
    std::string name;
    WriteName(name);
    return name;
}

void AnalyticsEvent::Log() const
{
    // One text for every event of the run (the main thread's), with room for the longest name.
    static std::string name = []
    {
        std::string text;
        text.reserve(LongestName);
        return text;
    }();
    name.clear();
    WriteName(name);
    GorvoGameKit::Analytics::AnalyticsKit::LogEvent(name);
}

void AnalyticsEvent::LevelStarted::WriteName(std::string& text) const
{
    WriteLevelName(text, "level_started_", _level);
}

void AnalyticsEvent::LevelFailed::WriteName(std::string& text) const
{
    WriteLevelName(text, "level_failed_", _level);
}

void AnalyticsEvent::LevelCompleted::WriteName(std::string& text) const
{
    WriteLevelName(text, "level_completed_", _level);
}
