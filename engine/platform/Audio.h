#pragma once

class AudioDevice;

// Where game code finds the current sound output. The app sets it up in window runs; until then, in headless runs and
// in tests that set none, a silent device stands in: it knows no clips and plays nothing.
class Audio
{
public:
    static AudioDevice& Device();
    // Whether a device was set: without one nothing is heard, and sound need not be prepared at all.
    static bool HasDevice();

    // The device is not owned: it must outlive its use here. Pass nullptr before destroying it.
    static void Use(AudioDevice* device);
};
