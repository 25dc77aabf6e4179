#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Checks a whole content folder the way the game loads it, without starting the game, and returns every problem:
// one message per bad file, "<file>: <JSON pointer>: <what was expected>". An empty list means the folder is sound.
// The component kinds must be registered first (GameComponents::Register).
//
// What is checked, by place: "Settings/GameSettings" and "Settings/DebugSettings" as records, "Levels/PlayOrder" and
// every other file in "Levels/" as level sequences, "Rigs/Ball" and "Rigs/Camera" as rigs, every file under "Chunks/"
// as a chunk template, and every other JSON file in a subfolder as a template. Files at the top of the folder and in
// "Json/" belong to other readers and are left alone.
class ContentValidator
{
public:
    static std::vector<std::string> Validate(const std::filesystem::path& contentFolder);
};
