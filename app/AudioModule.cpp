// pinroll-audio.so: the sound card through SDL_mixer, apart from the window so that SDL_mixer's libraries load on the
// thread that opens the sound card while the renderer starts.
#include "app/SdlWindowClient.h"
#include "engine/audio/SdlMixerAudio.h"

#include <utility>

extern "C" void PinrollOpenAudio(std::unique_ptr<AudioDevice>* device, std::string* error)
{
    Result<std::unique_ptr<SdlMixerAudio>> audio = SdlMixerAudio::Open();
    if (audio)
    {
        *device = std::move(audio.Value());
    }
    else
    {
        *error = audio.Error();
    }
}
