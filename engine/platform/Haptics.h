#pragma once

class HapticsDevice;

// Where game code finds the current haptics device. The app sets it up at start-up; until then, and in tests that set
// none, a device that cannot vibrate stands in: every capability false, every call ignored.
class Haptics
{
public:
    static HapticsDevice& Device();

    // The device is not owned: it must outlive its use here. Pass nullptr before destroying it.
    static void Use(HapticsDevice* device);
};
