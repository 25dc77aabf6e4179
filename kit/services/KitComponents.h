#pragma once

namespace GorvoGameKit
{
// The kit's component kinds that content may name ("type": "Leaderboard"), with the UI and animation kinds its
// screens are made of.
class KitComponents
{
public:
    // Registers every kind; call once at start-up, before content is loaded. Registering again is harmless.
    static void Register();
};
} // namespace GorvoGameKit
