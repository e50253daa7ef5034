// The browser's sound: Web Audio, pulling the mix from the runtime's audio service.
#pragma once

namespace engine {
class AudioService;
}

namespace engine::platform {
// Makes the page's AudioContext and connects the mix to it. Browsers keep a new context
// suspended until the player touches the page: the first tap, click or key resumes it.
void StartWebAudio(AudioService& service);
}  // namespace engine::platform
