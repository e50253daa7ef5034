// The desktop's sound: an SDL audio device whose callback pulls the mix from the runtime's audio
// service (engine/audio/audio_service.h says how the two threads hand over). Opened only for
// windowed runs; a machine without a sound device plays on silently.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class AudioService;
}

namespace engine::platform {

class SdlAudio {
public:
    // Null, with the reason in `error`, when no device can be opened; the service then knows it
    // has none (AudioService::NoDevice). The sound libraries' own complaints are kept off
    // standard error: the caller says it once, in a line of its own.
    static std::unique_ptr<SdlAudio> Open(AudioService& service, std::string* error);
    ~SdlAudio();
    // While the game waits (its window hidden or unfocused) the device is paused too.
    void SetPaused(bool paused);

private:
    SdlAudio() = default;
    uint32_t device_ = 0;
    bool paused_ = true;
};

}  // namespace engine::platform
