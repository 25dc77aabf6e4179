#pragma once

#include "engine/core/FieldSet.h"

#include <cstdint>

class LevelSequence;

// Development switches: a shared record loaded from content ("Settings/DebugSettings"). Every switch acts only in a
// development build (DevelopmentBuild::IsOn()); a release build never reads the record.
struct DebugSettings
{
    bool UseDebugLevel = false;
    bool AlwaysMaxMultiplier = false;
    // The sequence built instead of the saved level's when UseDebugLevel is set; none leaves the switch without
    // effect.
    const LevelSequence* DebugLevel = nullptr;
    bool ShowFPS = false;
    bool UseDebugUI = false;
    bool HideCursor = false;
    std::int32_t CustomFrameRate = 60;

    // Content names DebugLevel by the resource path of a level sequence file (or null). Reading the record only
    // checks that form; GameContent loads the sequence it names.
    static void Describe(FieldSet<DebugSettings>& fields);
};
