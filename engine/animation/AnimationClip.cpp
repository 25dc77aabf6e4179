/*
 * Turns JSON rows into keyframe curves, validates a clip and evaluates a curve at a given time.
 * The Describe functions name the fields to read, and Curve converts each row to a key. Check then
 * enforces the rising key times that Sample's search and interpolation depend on, so it has to
 * pass before a clip is sampled. Sample holds no state of its own: its place in the curve lives in
 * a cursor the caller keeps.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/animation/RecordFields.h"

#include <algorithm>

namespace
{
// A curve of keys with `count` numbers after the time.
template <int count>
void Curve(FieldSet<AnimationClip::Track>& fields, std::string name,
           std::vector<AnimationClip::Key> AnimationClip::Track::*member)
{
    fields.Custom(std::move(name),
                  [member](AnimationClip::Track& track, const nlohmann::json& value, const std::string& place,
                           const FieldContext& context) -> std::optional<std::string>
                  {
                      std::vector<std::vector<float>> rows;
                      if (auto error = FieldValue::Read(value, rows, place, context))
                      {
                          return error;
                      }
                      // Filled locally and moved into the track only after every row has passed,
                      // so a bad row leaves the track's curve as it was.
                      std::vector<AnimationClip::Key> keys(rows.size());
                      for (std::size_t i = 0; i < rows.size(); ++i)
                      {
                          // With a count of 3, the row [0.5, 1, 2, 3] has the four numbers needed
                          // and becomes Time 0.5, Value (1, 2, 3, 1). The check also keeps the
                          // copy below inside the four floats of Value.
                          if (rows[i].size() != count + 1)
                          {
                              return context.Fail(fmt::format("{}/{}", place, i),
                                                  fmt::format("expected a key of a time and {} numbers, found {}",
                                                              count, FieldContext::Describe(value[i])));
                          }
                          keys[i].Time = rows[i][0];
                          keys[i].Value = Vector4(0.0f, 0.0f, 0.0f, 1.0f);
                          std::copy(rows[i].begin() + 1, rows[i].end(), &keys[i].Value[0]);
                      }
                      track.*member = std::move(keys);
                      return std::nullopt;
                  });
}
} // namespace

// The curve must hold at least one key. A stale cursor costs only a new search, never a wrong
// value, because it is clamped and tested against time first.
Vector4 AnimationClip::Sample(const std::vector<Key>& curve, float time, std::uint32_t& cursor)
{
    const auto count = static_cast<std::uint32_t>(curve.size());
    // The first key after time, found from the cursor when time has not gone back past the key before it.
    std::uint32_t after = std::min(cursor, count);
    if (after == 0 || !(curve[after - 1].Time <= time))
    {
        after = static_cast<std::uint32_t>(
            std::upper_bound(curve.begin(), curve.end(), time, [](float at, const Key& key) { return at < key.Time; }) -
            curve.begin());
    }
    // Steps over keys passed since the last call. With keys at 0, 1 and 2, cursor 1 and time 1.5,
    // no search runs and this moves to 2, giving a mix halfway between the last two keys.
    while (after < count && curve[after].Time <= time)
    {
        ++after;
    }
    cursor = after;
    // Before the first key its value holds, just as the last key's value holds after the end.
    if (after == 0)
    {
        return curve.front().Value;
    }
    if (after == count)
    {
        return curve.back().Value;
    }
    const Key& from = curve[after - 1];
    // Strictly rising times keep this divisor above zero. Each component is mixed linearly,
    // rotation included.
    return glm::mix(from.Value, curve[after].Value, (time - from.Time) / (curve[after].Time - from.Time));
}

// Returns the first fault found, or nullopt once the events are also sorted by time, which is why
// it changes the clip.
std::optional<std::string> AnimationClip::Check(const std::string& place, const FieldContext& context)
{
    // Written as a negation so that a NaN length is refused too.
    if (!(Length > 0.0f))
    {
        return context.Fail(place + "/Length", fmt::format("expected a positive length, found {}", Length));
    }
    for (std::size_t t = 0; t < Tracks.size(); ++t)
    {
        const Track& track = Tracks[t];
        const std::pair<const char*, const std::vector<Key>*> curves[] = {{"Position", &track.Position},
                                                                          {"Rotation", &track.Rotation},
                                                                          {"Scale", &track.Scale},
                                                                          {"Color", &track.Color}};
        for (const auto& [name, keys] : curves)
        {
            for (std::size_t k = 0; k < keys->size(); ++k)
            {
                const float time = (*keys)[k].Time;
                const std::string keyPlace = fmt::format("{}/Tracks/{}/{}/{}", place, t, name, k);
                if (time < 0.0f || time > Length)
                {
                    return context.Fail(keyPlace,
                                        fmt::format("expected a time from 0 to the length {}, found {}", Length, time));
                }
                // Equal times are refused as well, since Sample divides by the gap between
                // neighbouring keys.
                if (k > 0 && !(time > (*keys)[k - 1].Time))
                {
                    return context.Fail(keyPlace, fmt::format("expected a time after the previous key's {}, found {}",
                                                              (*keys)[k - 1].Time, time));
                }
            }
        }
    }
    for (std::size_t e = 0; e < Events.size(); ++e)
    {
        const std::string eventPlace = fmt::format("{}/Events/{}", place, e);
        if (Events[e].Time < 0.0f || Events[e].Time > Length)
        {
            return context.Fail(eventPlace + "/Time", fmt::format("expected a time from 0 to the length {}, found {}",
                                                                  Length, Events[e].Time));
        }
        if (Events[e].FunctionName.empty())
        {
            return context.Fail(eventPlace, "expected a FunctionName");
        }
    }
    // Insertion keeps events of the same time in the order they were written (and needs no scratch memory).
    for (std::size_t i = 1; i < Events.size(); ++i)
    {
        // Times 0.4, 0.1, 0.4 take one swap to become 0.1, 0.4, 0.4; the strict comparison then
        // stops at the equal pair.
        for (std::size_t j = i; j > 0 && Events[j - 1].Time > Events[j].Time; --j)
        {
            std::swap(Events[j - 1], Events[j]);
        }
    }
    return std::nullopt;
}

void AnimationClip::Track::Describe(FieldSet<Track>& fields)
{
    fields.Field("Path", &Track::Path);
    Curve<3>(fields, "Position", &Track::Position);
    Curve<3>(fields, "Rotation", &Track::Rotation);
    Curve<3>(fields, "Scale", &Track::Scale);
    Curve<4>(fields, "Color", &Track::Color);
}

void AnimationClip::Describe(FieldSet<AnimationClip>& fields)
{
    fields.Field("Length", &AnimationClip::Length);
    fields.Field("Loop", &AnimationClip::Loop);
    RecordFields::List(fields, "Tracks", &AnimationClip::Tracks);
    RecordFields::List(fields, "Events", &AnimationClip::Events);
}
