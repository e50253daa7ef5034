// GLSL ES 3.00 sources of the built-in shaders, compilation and property reflection.
#include "engine/render/shaders.h"

#include "engine/render/gl.h"
#include "engine/render/mesh.h"

namespace engine::render_detail {

namespace {

// Holds the GLSL text of the built-in shaders, pairs the strings in a static table and turns such
// a pair into a linked GL program with its uniform locations looked up once. The stages of a pair
// meet by the names of their v_ variables, so a name or type changed in one string must change in
// its partner too. Build sends both sources through Compile, links them and then walks the active
// uniforms: u_ names go to fixed location fields, the others become entries of properties.
// Compiling and building need a current GL context, while the table can be read without one.
const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_world0;
layout(location = 5) in vec4 i_world1;
layout(location = 6) in vec4 i_world2;
layout(location = 7) in vec4 i_world3;
layout(location = 8) in vec4 i_color;
uniform mat4 u_viewProj;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_worldPos;
void main() {
    mat4 world = mat4(i_world0, i_world1, i_world2, i_world3);
    vec4 wp = world * vec4(a_position, 1.0);
    v_worldPos = wp.xyz;
    // The inverse transpose keeps normals right under non-uniform scale (a squashed car body).
    v_normal = transpose(inverse(mat3(world))) * a_normal;
    v_uv = a_uv;
    v_color = a_color * i_color;
    gl_Position = u_viewProj * wp;
}
)";

// u_lightDir points the way the light travels, hence the minus sign before the dot product. Back
// faces turn their normal round, so both sides of a thin surface are lit. Emission is added after
// the lighting and before the fog, so darkness leaves it alone but distance hides it. u_fog holds
// start, end and an on switch: with start 10 and end 50, a point 30 away gets f = 20 / 40 = 0.5.
// The 1e-4 floor keeps the division defined when start and end are equal.
const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_worldPos;
out vec4 o_color;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform sampler2D _DecalTex;
uniform vec4 _DecalTex_ST;
uniform vec4 _DecalColor;
uniform sampler2D _DecalTex2;
uniform vec4 _DecalTex2_ST;
uniform vec4 _DecalColor2;
uniform vec4 _EmissionColor;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
uniform vec4 u_fogColor;
uniform vec3 u_fog;
void main() {
    vec4 albedo = v_color * texture(_MainTex, v_uv * _MainTex_ST.xy + _MainTex_ST.zw);
    // Each decal covers the albedo by its own alpha: a transparent tint hides it, opaque white
    // shows the decal texture as it is.
    vec4 d1 = texture(_DecalTex, v_uv * _DecalTex_ST.xy + _DecalTex_ST.zw) * _DecalColor;
    albedo.rgb = mix(albedo.rgb, d1.rgb, d1.a);
    vec4 d2 = texture(_DecalTex2, v_uv * _DecalTex2_ST.xy + _DecalTex2_ST.zw) * _DecalColor2;
    albedo.rgb = mix(albedo.rgb, d2.rgb, d2.a);
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -u_lightDir), 0.0);
    vec3 c = albedo.rgb * (u_ambient + u_lightColor * ndl) + _EmissionColor.rgb;
    if (u_fog.z > 0.5) {
        float f = clamp((distance(u_cameraPos, v_worldPos) - u_fog.x) / max(u_fog.y - u_fog.x, 1e-4), 0.0, 1.0);
        c = mix(c, u_fogColor.rgb, f);
    }
    o_color = vec4(c, albedo.a);
}
)";

const char* kUnlitFragment = R"(#version 300 es
precision highp float;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_worldPos;
out vec4 o_color;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
void main() {
    o_color = v_color * texture(_MainTex, v_uv * _MainTex_ST.xy + _MainTex_ST.zw);
}
)";

// Reads no uniform and none of the vertex outputs, so nothing a material sets can change the
// colour. It is still paired with the mesh vertex shader, which puts the object in its proper
// place.
const char* kErrorFragment = R"(#version 300 es
precision mediump float;
out vec4 o_color;
void main() { o_color = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// Positions go straight through u_viewProj with no per-object matrix, so quads placed differently
// can share a draw. v_style is flat because it carries a mode number that must not be
// interpolated; all corners of a quad should hold the same style. Location 9 lies past the
// instance attributes of the mesh layout, which end at 8.
const char* kStreamVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 9) in vec2 a_style;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_worldPos;
flat out vec2 v_style;
void main() {
    v_worldPos = a_position;
    v_uv = a_uv;
    v_color = a_color;
    v_style = a_style;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// The style's first number: 0 colour blended over, 1 colour added, 2 glyph coverage (red
// channel), 3 glyph coverage with a dark outline of v_style.y texels. The result is premultiplied;
// an added colour leaves the destination's alpha as it was. In the world the fog takes quads as
// it takes meshes: what is blended over turns to the fog's colour, what is added fades out.
const char* kStreamFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_worldPos;
flat in vec2 v_style;
out vec4 o_color;
uniform sampler2D _MainTex;
uniform highp vec3 u_cameraPos;
uniform vec4 u_fogColor;
uniform highp vec3 u_fog;
void main() {
    vec4 t = texture(_MainTex, v_uv);
    vec4 c;
    if (v_style.x > 2.5) {
        // Eight taps round a circle of the outline's radius: the dilated glyph is the outline.
        vec2 d = v_style.y / vec2(textureSize(_MainTex, 0));
        vec2 e = d * 0.7071;
        float o = max(max(texture(_MainTex, v_uv + vec2(d.x, 0.0)).r, texture(_MainTex, v_uv - vec2(d.x, 0.0)).r),
                      max(texture(_MainTex, v_uv + vec2(0.0, d.y)).r, texture(_MainTex, v_uv - vec2(0.0, d.y)).r));
        o = max(o, max(max(texture(_MainTex, v_uv + e).r, texture(_MainTex, v_uv - e).r),
                       max(texture(_MainTex, v_uv + vec2(e.x, -e.y)).r, texture(_MainTex, v_uv + vec2(-e.x, e.y)).r)));
        vec3 outline = vec3(0.05, 0.04, 0.09);
        c = vec4(mix(outline, v_color.rgb, t.r), v_color.a * max(t.r, min(1.0, o * 1.4) * 0.92));
    } else if (v_style.x > 1.5) {
        c = vec4(v_color.rgb, v_color.a * t.r);
    } else {
        c = v_color * t;
    }
    bool added = v_style.x > 0.5 && v_style.x < 1.5;
    if (u_fog.z > 0.5) {
        highp float f = clamp((distance(u_cameraPos, v_worldPos) - u_fog.x) / max(u_fog.y - u_fog.x, 1e-4), 0.0, 1.0);
        if (added) c.rgb *= 1.0 - f;
        else c.rgb = mix(c.rgb, u_fogColor.rgb, f);
    }
    o_color = vec4(c.rgb * c.a, added ? 0.0 : c.a);
}
)";

// The sky: a triangle over the whole screen at the far plane, drawn after the opaque meshes so
// that only the pixels nothing covers are shaded. Each pixel looks up its view ray's height above
// the horizon: the fog colour at the horizon (where the fogged ground meets it) blending to the
// sky colour overhead.
const char* kSkyVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
out vec2 v_ndc;
void main() {
    v_ndc = a_position.xy;
    gl_Position = vec4(a_position.xy, 1.0, 1.0);
}
)";

// Unprojecting the pixel at the near and the far plane and subtracting gives the view ray without
// needing the camera position. Rays below the horizon clamp to 0 and get the plain fog colour. At
// a ray height of 0.2, k is 1 - 0.8^3 = 0.488, so the blend is almost half done there.
const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 v_ndc;
out vec4 o_color;
uniform mat4 u_invViewProj;
uniform vec4 u_fogColor;
uniform vec4 u_skyColor;
void main() {
    vec4 far = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
    vec4 near = u_invViewProj * vec4(v_ndc, -1.0, 1.0);
    vec3 ray = normalize(far.xyz / far.w - near.xyz / near.w);
    // Most of the change happens just above the horizon, as in a clear sky.
    float up = clamp(ray.y, 0.0, 1.0);
    float k = 1.0 - pow(1.0 - up, 3.0);
    o_color = vec4(mix(u_fogColor.rgb, u_skyColor.rgb, k), 1.0);
}
)";

// Returns a shader name that the caller must delete, or 0 after deleting the failed one itself.
GLuint Compile(GLenum kind, const char* src, std::string* error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled so that the text is terminated even if GL writes nothing into it.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

const std::vector<BuiltinShader>& BuiltinShaders() {
    // Built on the first call and kept for the whole run, so references and the source pointers in
    // it stay valid. "Sprite" and "UI" share the same sources and differ only in name.
    static const std::vector<BuiltinShader> list = {
        {"Lit", kMeshVertex, kLitFragment, false},
        {"Unlit", kMeshVertex, kUnlitFragment, false},
        {"Error", kMeshVertex, kErrorFragment, false},
        {"Sprite", kStreamVertex, kStreamFragment, true},
        {"UI", kStreamVertex, kStreamFragment, true},
        {"Sky", kSkyVertex, kSkyFragment, true},
    };
    return list;
}

// On success the new program is left bound. The properties are appended and the program name is
// overwritten, so an object that was already built has to go through Destroy first.
bool ShaderProgram::Build(const std::string& programName, const char* vs, const char* fs, bool stream,
                          std::string* error) {
    name = programName;
    streamLayout = stream;
    std::string err;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, &err);
    // The fragment stage is tried only once the vertex stage has compiled, so err holds the log of
    // the first failure, and a nonzero f implies a nonzero v.
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, &err) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (error) *error = "shader \"" + name + "\": " + err;
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion and keeps it as long as the program needs it,
    // so from here on the program is the one name to look after.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        if (error) *error = "shader \"" + name + "\": link: " + log;
        glDeleteProgram(program);
        // Zero tells Destroy that there is nothing left to delete.
        program = 0;
        return false;
    }
    // glUniform1i in the loop below writes to the bound program, so the bind has to come first.
    glUseProgram(program);
    GLint count = 0;
    // The linker may drop uniforms that do not affect the result, so a property that is declared
    // but unused need not show up here.
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        char uname[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof uname, &len, &size, &type, uname);
        const std::string u(uname, size_t(len));
        // The index i of an active uniform is not its location, so the location is asked for by
        // name.
        const GLint loc = glGetUniformLocation(program, u.c_str());
        // Only a prefix at position 0 counts. A u_ name missing from the chain below is skipped
        // and does not become a property; a field whose uniform is absent stays -1, a location GL
        // ignores on upload.
        if (u.rfind("u_", 0) == 0) {
            if (u == "u_viewProj") viewProj = loc;
            else if (u == "u_cameraPos") cameraPos = loc;
            else if (u == "u_lightDir") lightDir = loc;
            else if (u == "u_lightColor") lightColor = loc;
            else if (u == "u_ambient") ambient = loc;
            else if (u == "u_fogColor") fogColor = loc;
            else if (u == "u_fog") fog = loc;
            else if (u == "u_invViewProj") invViewProj = loc;
            else if (u == "u_skyColor") skyColor = loc;
            continue;
        }
        ShaderProperty p;
        p.id = PropertyIdOf(u);
        p.location = loc;
        if (type == GL_SAMPLER_2D) {
            p.type = PropertyType::Texture;
            // Units are handed out in the order GL reports the samplers, from 0 up. The value is
            // stored in the program, so a draw only has to bind each texture to its property's
            // unit.
            p.unit = nextUnit++;
            glUniform1i(loc, p.unit);
        } else if (type == GL_FLOAT) {
            p.type = PropertyType::Float;
        } else {
            p.type = PropertyType::Vector;
            // Any type other than float, vec2 and vec3 that gets here counts as four components.
            p.components = type == GL_FLOAT_VEC2 ? 2 : type == GL_FLOAT_VEC3 ? 3 : 4;
            p.defaultValue = DefaultVector(p.id);
        }
        properties.push_back(p);
    }
    return true;
}

// Calling it twice is harmless, since the second call finds program at 0.
void ShaderProgram::Destroy() {
    if (program) glDeleteProgram(program);
    program = 0;
    properties.clear();
}

}  // namespace engine::render_detail
