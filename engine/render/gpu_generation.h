// Which GL context the GPU copies of meshes and textures belong to. Meshes and textures keep
// their CPU data and upload on first draw; when a renderer is initialised on a new context (a
// test that makes a second surface, a lost web context) the generation moves on and every object
// uploads again instead of using a name from the old context.
#pragma once

#include <cstdint>

namespace engine::render_detail {

uint32_t GpuGeneration();
void NextGpuGeneration();

}  // namespace engine::render_detail
