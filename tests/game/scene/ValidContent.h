/*
 * Fills a folder with a small set of files that refer to each other by resource path, as the
 * starting point for tests that then break one of them. The play order names Levels/One, which in
 * turn names the three chunk templates, so renaming a file means changing its referrer too.
 */
#pragma once

#include "tests/game/ContentFolder.h"

// The smallest content the game loads: one level of a start, one middle and a finish chunk, and bare screens.
inline void WriteValidContent(const ContentFolder& folder)
{
    folder.Write("Settings/GameSettings", "{}");
    folder.Write("Settings/DebugSettings", "{}");
    folder.Write("Levels/PlayOrder", R"({"levelSequences": ["Levels/One"]})");
    folder.Write("Levels/One",
                 R"({"initialChunk": "Chunks/Start", "chunks": ["Chunks/Middle"], "finishChunk": "Chunks/Finish"})");
    folder.Write("Chunks/Start", ContentFolder::FloorChunk(10));
    folder.Write("Chunks/Middle", ContentFolder::FloorChunk(20));
    // The ends at z -5 and 5 give a length of 10 centred on the origin. The area needs its tag,
    // its FinalChunk and a trigger collider together to count as a final area.
    folder.Write("Chunks/Finish",
                 R"({"components": [{"type": "RoadChunk", "_startTransform": "S", "_endTransform": "E"}],
        "children": [{"name": "S", "position": [0, 0, -5]}, {"name": "E", "position": [0, 0, 5]},
                     {"name": "Area", "tag": "Final", "components": [{"type": "FinalChunk", "_ballPosition": "Area/Launch"},
                                     {"type": "BoxCollider", "IsTrigger": true}],
                      "children": [{"name": "Launch"}]}]})");
    folder.Write("Rigs/Ball", R"({"components": [{"type": "Ball"}]})");
    folder.Write("Rigs/Camera", R"({"components": [{"type": "CameraController"}]})");
    folder.Write("UI/Screens", R"({"components": [{"type": "UI"}]})");
}
