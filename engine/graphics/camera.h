// The camera that draws the world: a pose (its object's transform), a vertical field of view
// and clip planes; the aspect ratio follows the screen. Virtual cameras move it (late in the
// frame); the render service draws through the main one.
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"

namespace engine {

class Camera : public Component {
public:
    Camera() { SkipFrameUpdates(); }
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float f) { _fieldOfView = f; }
    float NearClip() const { return _near; }
    float FarClip() const { return _far; }
    const Color& ClearColor() const { return _clearColor; }

    static void Describe(TypeBuilder<Camera>& t) {
        t.Field("_fieldOfView", &Camera::_fieldOfView)
            .Field("_near", &Camera::_near)
            .Field("_far", &Camera::_far)
            .Field("_clearColor", &Camera::_clearColor);
    }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    float _fieldOfView = 60;
    float _near = 0.3f;
    float _far = 600;
    Color _clearColor{0.55f, 0.75f, 0.95f, 1};
};

// The sun: its object's forward is the way the light travels. Also holds the scene's ambient
// light and fog.
class Light : public Component {
public:
    Light() { SkipFrameUpdates(); }
    const Color& LightColor() const { return _color; }
    float Intensity() const { return _intensity; }
    const Color& Ambient() const { return _ambient; }
    bool Fog() const { return _fog; }
    const Color& FogColor() const { return _fogColor; }
    float FogStart() const { return _fogStart; }
    float FogEnd() const { return _fogEnd; }
    // The sky overhead; it blends down to the fog colour at the horizon.
    const Color& SkyColor() const { return _skyColor; }

    static void Describe(TypeBuilder<Light>& t) {
        t.Field("_color", &Light::_color)
            .Field("_intensity", &Light::_intensity)
            .Field("_ambient", &Light::_ambient)
            .Field("_fog", &Light::_fog)
            .Field("_fogColor", &Light::_fogColor)
            .Field("_fogStart", &Light::_fogStart)
            .Field("_fogEnd", &Light::_fogEnd)
            .Field("_skyColor", &Light::_skyColor);
    }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Color _color{1.0f, 0.96f, 0.9f, 1};
    float _intensity = 1;
    Color _ambient{0.45f, 0.47f, 0.52f, 1};
    bool _fog = true;
    Color _fogColor{0.7f, 0.8f, 0.9f, 1};
    float _fogStart = 80;
    float _fogEnd = 300;
    Color _skyColor{0.36f, 0.6f, 0.92f, 1};
};

}  // namespace engine
