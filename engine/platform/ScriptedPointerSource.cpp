/*
 * Parse turns script text into entries and Poll plays them. A call to Poll applies the entries
 * whose game time has come, then moves a held pointer by one step. The step is per call, not per
 * second, so Poll must run once a frame for DeltaX to mean pixels per frame.
 */
#include "engine/platform/ScriptedPointerSource.h"

#include "engine/core/Engine.h"
#include "engine/core/FloatChars.h"
#include "engine/core/Screen.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace
{
// The number must fill the whole text and be finite: "1.5" reads, "1.5s" does not. After a false
// result, out may still have changed.
template <typename T>
bool ReadNumber(std::string_view text, T& out)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = FloatChars::FromChars(text.data(), end, out);
    return error == std::errc() && stop == end && std::isfinite(out);
}
} // namespace

ScriptedPointerSource::ScriptedPointerSource(std::vector<Entry> entries) : _entries(std::move(entries))
{
    _state.Position = Vector2(0.5f * static_cast<float>(Screen::Width()), 0.5f * static_cast<float>(Screen::Height()));
}

Result<std::vector<ScriptedPointerSource::Entry>> ScriptedPointerSource::Parse(std::string_view script)
{
    std::vector<Entry> entries;
    std::size_t begin = 0;
    // With <=, an empty script or a trailing comma yields one more, empty entry and fails with "no
    // colon". After the last real entry begin is size + 1, which ends the loop.
    while (begin <= script.size())
    {
        const std::size_t comma = std::min(script.find(',', begin), script.size());
        const std::string_view text = script.substr(begin, comma - begin);
        const auto fail = [&](const char* what)
        {
            return Result<std::vector<Entry>>::Failure(
                fmt::format("entry {} \"{}\": {}; expected T:DX (game seconds, pixels per frame or up), as in "
                            "\"1:0,1.5:8,3:up\"",
                            entries.size() + 1, text, what));
        };
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos)
        {
            return fail("no colon");
        }
        Entry entry;
        const std::string_view delta = text.substr(colon + 1);
        if (!ReadNumber(text.substr(0, colon), entry.Time) || entry.Time < 0.0)
        {
            return fail("the time is not a number of seconds of 0 or more");
        }
        // Equal times are allowed; such entries take effect in the same Poll, in script order.
        if (!entries.empty() && entry.Time < entries.back().Time)
        {
            return fail("the time goes back");
        }
        entry.Release = delta == "up";
        if (!entry.Release && !ReadNumber(delta, entry.DeltaX))
        {
            return fail("the movement is neither a number of pixels nor up");
        }
        entries.push_back(entry);
        begin = comma + 1;
    }
    return entries;
}

PointerState ScriptedPointerSource::Poll()
{
    _state.WentDown = false;
    _state.WentUp = false;
    const Engine& engine = Engine::Current();
    // A long frame can make several entries due at once; _next never goes back, so none is applied
    // twice.
    for (; _next < _entries.size() && engine.HasReached(_entries[_next].Time); ++_next)
    {
        const Entry& entry = _entries[_next];
        if (entry.Release)
        {
            // A release while the pointer is already up reports nothing.
            _state.WentUp = _state.IsHeld;
            _state.IsHeld = false;
            continue;
        }
        // Once set, the press must survive a later entry in the same frame, which finds the
        // pointer already held.
        _state.WentDown = _state.WentDown || !_state.IsHeld;
        _state.IsHeld = true;
        // Stays in force until another movement entry. In "1:0,1.5:8,3:up" the pointer goes down
        // at 1 and rests, moves 8 pixels a frame from the frame that reaches 1.5, and lifts
        // without moving at 3.
        _deltaX = entry.DeltaX;
    }
    // The pointer rests in the frame it goes down and moves in every later frame it is held.
    if (_state.IsHeld && !_state.WentDown)
    {
        // A finger stays on the screen, whatever the script asks.
        _state.Position.x = std::clamp(_state.Position.x + _deltaX, 0.0f, static_cast<float>(Screen::Width()));
    }
    return _state;
}
