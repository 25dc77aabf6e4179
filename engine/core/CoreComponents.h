#pragma once

// Registers the engine core's component kinds (MeshRenderer, Camera) for content.
class CoreComponents
{
public:
    static void Register();
};
