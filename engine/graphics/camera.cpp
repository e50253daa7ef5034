/*
 * Puts cameras and lights on the RenderService's books when they are enabled and takes them off
 * when disabled; in a runtime without that service, both steps do nothing.
 */
#include "engine/graphics/camera.h"

#include "engine/graphics/render_service.h"
#include "engine/runtime/runtime.h"

namespace engine {

void Camera::OnEnabled() {
    if (auto* rs = runtime().Find<RenderService>()) rs->Add(this);
}

void Camera::OnDisabled() {
    if (auto* rs = runtime().Find<RenderService>()) rs->Remove(this);
}

void Light::OnEnabled() {
    if (auto* rs = runtime().Find<RenderService>()) rs->Add(this);
}

void Light::OnDisabled() {
    if (auto* rs = runtime().Find<RenderService>()) rs->Remove(this);
}

TUNERUN_COMPONENT(Camera, "Camera");
TUNERUN_COMPONENT(Light, "Light");

}  // namespace engine
