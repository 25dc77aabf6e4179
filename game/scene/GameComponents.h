#pragma once

// The component kinds that the game's content names ("type": "RoadChunk"), with the engine's own kinds they build on.
class GameComponents
{
public:
    // Registers every kind; call once at start-up, before content is loaded. Registering again is harmless.
    static void Register();
};
