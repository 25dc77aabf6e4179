#pragma once

#include "kit/core/SingletonComponent.h"

namespace GorvoGameKit::Core
{
// Counts the app's launches in the persistent store: the single instance raises the count by one on its first frame,
// once per app run, and has it written to disk at once.
class GameKitCore : public SingletonComponent<GameKitCore>
{
public:
    // The launches counted so far, this one included once the first frame has run; 0 before the first.
    int GetAppLaunches() const;

    void Start() override;

private:
    static constexpr const char* APP_LAUNCHES = "APP_LAUNCHES";

    void IncrementAppLaunches();
};
} // namespace GorvoGameKit::Core
