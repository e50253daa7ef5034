#include "engine/platform/sdl/sdl_audio.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "engine/audio/audio_service.h"

namespace engine::platform {

namespace {
// While SDL looks for a device, standard error goes nowhere: on a machine without one, the sound
// libraries under SDL (ALSA's card search above all) write a screenful of their own errors there,
// which tell a player nothing that the game's one line does not. Only the main thread writes to
// standard error meanwhile, and it is busy here.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// SDL's audio thread: the only caller of Render while the device runs.
void Callback(void* user, Uint8* stream, int bytes) {
    auto* audio = static_cast<AudioService*>(user);
    const int frames = bytes / int(2 * sizeof(float));
    audio->Render(reinterpret_cast<float*>(stream), frames, 2);
}
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(AudioService& service, std::string* error) {
    QuietStderr quiet;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("SDL audio: ") + SDL_GetError();
        service.SetNoDevice();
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
        service.SetNoDevice();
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
