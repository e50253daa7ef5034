// The GL state the renderer changes between draws (program, blending, culling, depth), cached so
// that a draw sets only what differs from the one before. The cache must be forgotten whenever
// something else may have touched the state: on Init, and the program at the start of a frame.
#pragma once

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace engine::render_detail {

struct ShaderProgram;

class GlStateCache {
public:
    // Everything unknown: the next call of each setter talks to GL.
    void Forget();
    // Only the program: the next UseProgram binds it and sets its frame uniforms again.
    void ForgetProgram() { program_ = nullptr; }

    void SetBlend(BlendMode mode);
    // Premultiplied colour over the destination (the quad stream's blending).
    void SetPremultipliedBlend();
    void SetCull(bool on);
    // Named at the call: SetDepth({.test = true, .write = false}).
    struct Depth {
        bool test = true;
        bool write = true;
    };
    void SetDepth(Depth depth);
    // Binds `program` and, when it was not bound already, sets its camera and light uniforms.
    void UseProgram(const ShaderProgram* program, const Mat4& viewProj, const Vec3& cameraPos, const Environment& env);

private:
    const ShaderProgram* program_ = nullptr;
    int blend_ = -1, cull_ = -1, depthWrite_ = -1, depthTest_ = -1;
};

}  // namespace engine::render_detail
