#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Checks a whole content folder the way the game loads it, without starting the game, and returns every problem:
// one message per bad file, "<file>: <JSON pointer>: <what was expected>". An empty list means the folder is sound.
// The component kinds must be registered first (GameComponents::Register).
//
// What is checked, by place: "Settings/GameSettings" and "Settings/DebugSettings" as records, "Levels/PlayOrder" and
// every other file in "Levels/" as level sequences (each with its start and finish chunk), "Rigs/Ball" and
// "Rigs/Camera" as rigs, "UI/Screens" as the screens, every file under "Chunks/" as a chunk template whose origin lies
// at the middle of its length, and every other JSON file in a subfolder as a template. In every template an object
// tagged "Final" must carry a FinalChunk with its launch point and a trigger collider. Files at the top of the folder
// and in "Json/" belong to other readers and are left alone.
class ContentValidator
{
public:
    static std::vector<std::string> Validate(const std::filesystem::path& contentFolder);
};
