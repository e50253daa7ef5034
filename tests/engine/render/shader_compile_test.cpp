// Every shader the renderer builds (the same GLSL ES 3.00 sources on the desktop and in WebGL2) is
// compiled by a real GLSL compiler, glslangValidator, so an error a driver would only show at run
// time, or that only a stricter driver (a phone's, a browser's) rejects, fails here. Mesa's
// software renderer, which the other render tests use, accepts more than the standard allows.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/shaders.h"
#include "support/temp_content.h"

namespace {

struct Verdict {
    int status = -1;
    std::string output;
};

// Compiles one stage ("vert" or "frag": glslangValidator takes the stage from the extension).
Verdict Compile(const testsupport::TempDir& dir, const std::string& name, const std::string& stage,
                const std::string& source) {
    const std::string file = dir.Write(name + "." + stage, source);
    Verdict v;
    v.status = testsupport::RunCommand("glslangValidator " + testsupport::Quoted(file) + " 2>&1", &v.output);
    return v;
}

TEST(ShaderCompile, EveryBuiltinShaderPassesGlslang) {
    testsupport::TempDir dir;
    std::string version;
    ASSERT_EQ(testsupport::RunCommand("glslangValidator --version 2>&1", &version), 0)
        << "glslangValidator is missing (scripts/setup installs glslang-tools)";
    const auto& shaders = engine::render_detail::BuiltinShaders();
    ASSERT_GE(shaders.size(), 5u);
    for (const auto& shader : shaders) {
        for (const auto& [stage, source] : {std::pair<std::string, const char*>{"vert", shader.vertex},
                                            std::pair<std::string, const char*>{"frag", shader.fragment}}) {
            SCOPED_TRACE(std::string(shader.name) + "." + stage);
            ASSERT_NE(source, nullptr);
            EXPECT_EQ(std::string(source).rfind("#version 300 es\n", 0), 0u) << "not GLSL ES 3.00";
            const Verdict v = Compile(dir, shader.name, stage, source);
            EXPECT_EQ(v.status, 0) << v.output;
        }
    }
}

// The check itself fails on a broken shader: a misspelt output, a missing precision (which a
// fragment shader of GLSL ES must give for floats) and a type mismatch, each in the Lit shader.
TEST(ShaderCompile, ABrokenShaderFailsTheCheck) {
    testsupport::TempDir dir;
    const engine::render_detail::BuiltinShader* lit = nullptr;
    for (const auto& shader : engine::render_detail::BuiltinShaders())
        if (std::string(shader.name) == "Lit") lit = &shader;
    ASSERT_NE(lit, nullptr);
    const std::string fragment = lit->fragment;
    ASSERT_EQ(Compile(dir, "lit_whole", "frag", fragment).status, 0);

    struct Break {
        const char* name;
        std::string from, to;
        std::string expected;  // in glslang's message
    };
    const Break breaks[] = {
        {"misspelt output", "o_color =", "o_colour =", "o_colour"},
        {"no precision", "precision highp float;", "", "precision"},
        {"type mismatch", "out vec4 o_color;", "out vec4 o_color;\nvec3 broken = vec4(1.0);", "cannot convert"},
    };
    for (const Break& b : breaks) {
        SCOPED_TRACE(b.name);
        std::string broken = fragment;
        const size_t at = broken.find(b.from);
        ASSERT_NE(at, std::string::npos);
        broken.replace(at, b.from.size(), b.to);
        const Verdict v = Compile(dir, "lit_broken", "frag", broken);
        EXPECT_NE(v.status, 0) << v.output;
        EXPECT_NE(v.output.find("ERROR"), std::string::npos) << v.output;
        EXPECT_NE(v.output.find(b.expected), std::string::npos) << v.output;
    }
}

}  // namespace
