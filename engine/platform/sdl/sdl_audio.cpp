#include "engine/platform/sdl/sdl_audio.h"

#include <SDL2/SDL.h>

#include "engine/audio/audio_service.h"

namespace engine::platform {

namespace {
// SDL's audio thread: the only caller of Render while the device runs.
void Callback(void* user, Uint8* stream, int bytes) {
    auto* audio = static_cast<AudioService*>(user);
    const int frames = bytes / int(2 * sizeof(float));
    audio->Render(reinterpret_cast<float*>(stream), frames, 2);
}
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(AudioService& service, std::string* error) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 11 ms a block: a gate's chime lands with the gate
    want.callback = Callback;
    want.userdata = &service;
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev == 0) {
        if (error) *error = std::string("SDL audio: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Before the callback first runs: the sounds are made at the device's rate.
    service.Open(have.freq);
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    a->device_ = dev;
    a->SetPaused(false);
    return a;
}

SdlAudio::~SdlAudio() {
    // Closing waits for a callback under way: nothing calls into the service after this.
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace engine::platform
