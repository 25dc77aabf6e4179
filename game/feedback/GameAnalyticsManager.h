#pragma once

#include "kit/core/SingletonComponent.h"

// Starts the analytics service SDK once per app run, on the first frame of the app-wide instance.
class GameAnalyticsManager : public GorvoGameKit::Core::SingletonComponent<GameAnalyticsManager>
{
public:
    void Start() override;
};
