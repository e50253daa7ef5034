// The built-in shader programs ("Lit", "Unlit", "Sprite", "UI", "Sky") and how the renderer talks to
// them. Renderer-wide values are uniforms named u_*; every other uniform is a material property
// (named as in materials: "_MainTex", "_DecalColor", ...) found by reflection at link time, so a
// shader that reads a new property needs no renderer change. "_Color" is not a uniform: it
// reaches the shader as a per-instance attribute, which is what lets draws that differ only in
// colour share one instanced draw call.
#pragma once

#include <string>
#include <vector>

#include "engine/render/material.h"

namespace engine::render_detail {

struct ShaderProperty {
    PropertyId id = 0;
    PropertyType type = PropertyType::Vector;
    int location = -1;
    int unit = -1;  // texture unit for samplers
    int components = 4;  // of a vector uniform
    Vec4 defaultValue{0, 0, 0, 0};  // what it reads when nothing sets it
};

struct ShaderProgram {
    std::string name;
    unsigned program = 0;
    std::vector<ShaderProperty> properties;
    int viewProj = -1, cameraPos = -1, lightDir = -1, lightColor = -1, ambient = -1, fogColor = -1, fog = -1, invViewProj = -1,
        skyColor = -1;
    // Which vertex layout the program reads: meshes with instance attributes, or the stream of
    // sprite/UI quads (position, uv, colour).
    bool streamLayout = false;

    // Compiles and links; on failure returns false with the GL log in `error`.
    bool Build(const std::string& programName, const char* vertexSource, const char* fragmentSource,
               bool stream, std::string* error);
    void Destroy();
};

struct BuiltinShader {
    const char* name;
    const char* vertex;
    const char* fragment;
    bool stream;
};
// "Lit", "Unlit", "Sprite", "UI", "Sky" (the gradient behind the world), and "Error" (flat magenta, for materials naming an unknown shader).
const std::vector<BuiltinShader>& BuiltinShaders();

}  // namespace engine::render_detail
