// The browser's sound. An AudioContext with a script processor node asks for a block of samples
// at a time; the node's handler calls into the game (tunerun_audio_render), which renders the mix
// into a buffer of its own that the handler copies to both output channels. The handler runs on
// the page's one thread, between frames, so the audio service's two sides meet on one thread
// here (the service's handoff works the same either way).
//
// Phone browsers start a context suspended until the page has a user gesture; others (desktop
// browsers set to allow sound, some versions of headless Chromium) start it running. The game
// holds its sound until the first gesture on every browser alike: the context is suspended at
// once and the node joins it at the first gesture the page sees (touch end, pointer down, mouse
// down, key down), each of which asks the context to resume until it runs. The page can see how
// it goes in Module.tunerunAudio: the context, the blocks rendered and the loudest sample of the
// last block.
#include "engine/platform/web/web_audio.h"

#include <emscripten.h>

#include "engine/audio/audio_service.h"

namespace engine::platform {

namespace {
constexpr int kBlockFrames = 2048;  // about 43 ms at 48 kHz: the node's smallest safe size on phones
AudioService* g_audio = nullptr;
float g_block[kBlockFrames];
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE float* tunerun_audio_render(int frames) {
    if (frames > kBlockFrames) frames = kBlockFrames;
    if (g_audio) g_audio->Render(g_block, frames, 1);
    return g_block;
}

void StartWebAudio(AudioService& service) {
    const int rate = EM_ASM_INT({
        const Ctx = window.AudioContext || window.webkitAudioContext;
        if (!Ctx) return 0;
        let ctx;
        try {
            ctx = new Ctx({latencyHint: 'interactive'});
        } catch (e) {
            console.warn('tunerun: no sound: ' + e);
            return 0;
        }
        // (No commas outside brackets here: the macro would split the code at them.)
        const a = {};
        a.context = ctx;
        a.blocks = 0;
        a.peak = 0;
        Module.tunerunAudio = a;
        return ctx.sampleRate;
    });
    if (rate <= 0) {
        service.SetNoDevice();  // the sound switch says so
        return;
    }
    // Before the node first asks for samples: the sounds are made at the context's rate.
    service.Open(rate);
    g_audio = &service;
    EM_ASM({
        const a = Module.tunerunAudio;
        const ctx = a.context;
        const node = ctx.createScriptProcessor($0, 0, 2);
        node.onaudioprocess = function(e) {
            const out = e.outputBuffer;
            const n = out.length;
            const ptr = _tunerun_audio_render(n) >> 2;
            const block = HEAPF32.subarray(ptr, ptr + n);
            out.getChannelData(0).set(block);
            out.getChannelData(1).set(block);
            let peak = 0;
            for (let i = 0; i < n; i++) {
                const v = Math.abs(block[i]);
                if (v > peak) peak = v;
            }
            a.peak = peak;
            a.blocks++;
        };
        a.node = node;
        if (ctx.state === 'running') ctx.suspend().catch(function() {});
        // A script processor that is not connected asks for no samples: none are made before
        // the first gesture.
        let connected = false;
        const resume = function() {
            if (!connected) {
                connected = true;
                node.connect(ctx.destination);
            }
            if (ctx.state === 'running') return;
            ctx.resume().catch(function() {});
        };
        for (const type of ['touchend', 'pointerdown', 'mousedown', 'keydown'])
            document.addEventListener(type, resume, {capture: true, passive: true});
    }, kBlockFrames);
}

}  // namespace engine::platform
