/*
 * Remembers the GL state last set and skips calls that would not change it. The record holds only
 * while other code leaves that state alone; after such outside changes, or for a new camera or
 * environment, Forget() must run first.
 */
#include "engine/render/gl_state.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl.h"
#include "engine/render/shaders.h"

namespace engine::render_detail {

// Makes no GL calls itself: -1 matches no flag value, so the next setters issue theirs again.
void GlStateCache::Forget() {
    program_ = nullptr;
    blend_ = cull_ = depthWrite_ = depthTest_ = -1;
}

void GlStateCache::SetBlend(BlendMode mode) {
    if (blend_ == int(mode)) return;
    blend_ = int(mode);
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        if (mode == BlendMode::Alpha)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
}

void GlStateCache::SetPremultipliedBlend() {
    // Must differ from every BlendMode value, or switching between the two blend setters could
    // skip the change.
    constexpr int kPremultiplied = 100;  // beside the BlendMode values
    if (blend_ == kPremultiplied) return;
    blend_ = kPremultiplied;
    glEnable(GL_BLEND);
    // Source colour is added unscaled: 0.5 over 0.25 gives 0.75 at alpha 0, but 0.5 at alpha 1.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlStateCache::SetCull(bool on) {
    if (cull_ == int(on)) return;
    cull_ = int(on);
    on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
}

void GlStateCache::SetDepth(Depth depth) {
    const bool test = depth.test, write = depth.write;
    if (depthTest_ != int(test)) {
        depthTest_ = int(test);
        test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    }
    if (depthWrite_ != int(write)) {
        depthWrite_ = int(write);
        // A false mask also keeps glClear from clearing depth.
        glDepthMask(write ? GL_TRUE : GL_FALSE);
    }
}

void GlStateCache::UseProgram(const ShaderProgram* p, const Mat4& vp, const Vec3& cameraPos, const Environment& env) {
    // While the same program stays bound, new vp, cameraPos or env values are not uploaded.
    if (program_ == p) return;
    program_ = p;
    glUseProgram(p->program);
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(vp));
    if (p->cameraPos >= 0) glUniform3fv(p->cameraPos, 1, glm::value_ptr(cameraPos));
    if (p->lightDir >= 0) {
        // Any length but zero will do; a zero vector would become NaN here.
        const Vec3 d = glm::normalize(env.lightDirection);
        glUniform3f(p->lightDir, d.x, d.y, d.z);
    }
    if (p->lightColor >= 0) glUniform3f(p->lightColor, env.lightColor.r, env.lightColor.g, env.lightColor.b);
    if (p->ambient >= 0) glUniform3f(p->ambient, env.ambient.r, env.ambient.g, env.ambient.b);
    if (p->fogColor >= 0) glUniform4f(p->fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b, 1);
    if (p->fog >= 0) glUniform3f(p->fog, env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f);
}

}  // namespace engine::render_detail
