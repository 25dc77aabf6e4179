#pragma once

#include "engine/animation/AnimationEvent.h"
#include "engine/core/FieldSet.h"
#include "engine/core/MathTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Keyframed motion of an object subtree over Length seconds, played once or looping, with events at moments of it.
// Each track animates one object of the subtree, named by its path of child names from the animated object ("" is
// the object itself): its local position, local rotation (Euler angles in degrees, so a key can spin past 180°),
// local scale and colour (of a component with an AnimatedColor). Values are interpolated linearly between keys and
// hold the first or last key's value outside them.
//
// In content a clip is an object:
//   { "Length": 1, "Loop": true,
//     "Tracks": [ { "Path": "Pointer", "Position": [[0, -1, 0, 0], [0.5, 1, 0, 0], [1, -1, 0, 0]],
//                   "Color": [[0, 1, 1, 1, 1], [1, 1, 0, 0, 1]] } ],
//     "Events": [ { "Time": 0.25, "FunctionName": "AnimationEventReceived", "StringParameter": "5x" } ] }
// A key is [time, x, y, z] ([time, r, g, b, a] for colours).
class AnimationClip
{
public:
    struct Key
    {
        float Time = 0.0f;
        Vector4 Value{0.0f};
    };

    struct Track
    {
        std::string Path;
        // Curves that are empty leave their property alone.
        std::vector<Key> Position;
        std::vector<Key> Rotation;
        std::vector<Key> Scale;
        std::vector<Key> Color;

        static void Describe(FieldSet<Track>& fields);
    };

    float Length = 1.0f;
    bool Loop = false;
    std::vector<Track> Tracks;
    // In time order once checked.
    std::vector<AnimationEvent> Events;

    // The value of a non-empty curve at a time of the clip. cursor is where the caller's last sample of this curve
    // fell (the index of the first key after its time): any value gives the same result, and the right one, as
    // when time moves on a little, spares the search.
    static Vector4 Sample(const std::vector<Key>& curve, float time, std::uint32_t& cursor);

    // Checks what the field readers cannot see alone (a positive length, keys and events in order and within the
    // clip) and puts the events in time order. place is the clip's place in its file.
    std::optional<std::string> Check(const std::string& place, const FieldContext& context);

    static void Describe(FieldSet<AnimationClip>& fields);
};
