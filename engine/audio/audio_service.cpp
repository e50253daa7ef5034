/*
 * Turns sound patches into samples and carries the game's play requests to the mixer. Play puts a
 * command into a fixed ring and Render takes out what is waiting, then mixes; the atomic head and
 * tail let the two run on different threads, with one caller on each side. The engine note goes
 * round the ring as three atomics that hold its latest values. Sounds may be defined before or
 * after Open, but plays are queued only once it has run.
 */
#include "engine/audio/audio_service.h"

namespace engine {

int AudioService::Define(const std::string& name, const Patch& patch) {
    // A name defined twice keeps its first patch and index; the new patch is ignored.
    if (const int found = Find(name); found >= 0) return found;
    if (soundCount_ >= kMaxSounds) return -1;
    Sound& s = sounds_[size_t(soundCount_)];
    s.name = name;
    s.patch = patch;
    // Before Open there is no output rate to synthesize for, so only the patch is kept and Open
    // makes the samples.
    if (open_) s.samples = Synthesize(patch, mixer_.Rate());
    return soundCount_++;
}

int AudioService::Find(const std::string& name) const {
    for (int i = 0; i < soundCount_; ++i)
        if (sounds_[size_t(i)].name == name) return i;
    return -1;
}

void AudioService::Play(int sound, float gain, float pitch, float pan) {
    if (sound < 0 || sound >= soundCount_) return;
    // Counted before the tests below, so the counts show what was asked for even with sound off,
    // no device open or a full ring.
    ++requests_[size_t(sound)];
    lastPan_[size_t(sound)] = pan;
    if (!open_ || !Enabled()) return;
    const Sound& s = sounds_[size_t(sound)];
    const uint32_t h = head_.load(std::memory_order_relaxed);
    const uint32_t t = tail_.load(std::memory_order_acquire);
    // Head and tail only count up, and their unsigned difference is the number waiting even after
    // head wraps: head 2 and tail 4294967294 give 4.
    if (h - t >= uint32_t(kQueueSize)) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    ring_[h % kQueueSize] = {s.samples.data(), int(s.samples.size()), gain, pitch, pan,
                             frame_.load(std::memory_order_relaxed)};
    // The release store comes after the slot is filled, so a Render that sees the new head also
    // sees the whole command.
    head_.store(h + 1, std::memory_order_release);
}

void AudioService::SetEngineNote(float hz, float gain, float pan) {
    engineHz_.store(hz, std::memory_order_relaxed);
    engineGain_.store(gain, std::memory_order_relaxed);
    enginePan_.store(pan, std::memory_order_relaxed);
}

float AudioService::LastPan(int sound) const { return sound >= 0 && sound < soundCount_ ? lastPan_[size_t(sound)] : 0.0f; }

int AudioService::Requests(int sound) const {
    return sound >= 0 && sound < soundCount_ ? requests_[size_t(sound)] : 0;
}

int AudioService::TotalRequests() const {
    int n = 0;
    for (int i = 0; i < soundCount_; ++i) n += requests_[size_t(i)];
    return n;
}

void AudioService::ClearRequests() {
    requests_.fill(0);
    lastPan_.fill(0);
}

void AudioService::Open(int sampleRate) {
    // Opening again at the same rate keeps the samples; another rate synthesizes every sound anew.
    if (open_ && sampleRate == mixer_.Rate()) return;
    mixer_.SetRate(sampleRate);
    for (int i = 0; i < soundCount_; ++i) sounds_[size_t(i)].samples = Synthesize(sounds_[size_t(i)].patch, sampleRate);
    open_ = true;
    rendered_ = false;
}

void AudioService::Render(float* out, int frames, int channels) {
    const uint32_t now = frame_.load(std::memory_order_relaxed);
    uint32_t t = tail_.load(std::memory_order_relaxed);
    const uint32_t h = head_.load(std::memory_order_acquire);
    for (; t != h; ++t) {
        const Command& c = ring_[t % kQueueSize];
        if (now - c.frame > kStaleFrames) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        mixer_.Play(c.samples, c.length, c.gain, c.pitch, c.pan);
    }
    // Hands the slots back to Play only after their commands have been read, so none is
    // overwritten while in use.
    tail_.store(t, std::memory_order_release);
    // A launch with sound off starts silent, without a fade from full.
    mixer_.SetMaster(Enabled(), !rendered_);
    rendered_ = true;
    mixer_.SetEngine(engineHz_.load(std::memory_order_relaxed), engineGain_.load(std::memory_order_relaxed),
                     enginePan_.load(std::memory_order_relaxed));
    mixer_.Mix(out, frames, channels);
}

void AudioService::Step(FrameStage stage) {
    // The game's frame count, for the age of queued plays.
    if (stage == FrameStage::Late) frame_.store(frame_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

TUNERUN_REGISTER_SERVICE(AudioService);

}  // namespace engine
