// Materials as content: "materials/car_body.mat.json"
//   {"shader": "Lit", "_Color": [1, 0, 0, 1], "_MainTex": "textures/x.png",
//    "transparent": false, "blend": "alpha", "cull": "back", "_Glossiness": 0.5}
// Keys starting with "_" are shader properties: colours/vectors as lists, floats as numbers,
// textures as content paths. The material is shared: renderers change their own look through
// property blocks, never the material.
#pragma once

#include "engine/data/asset.h"
#include "engine/render/material.h"

namespace engine {

class MaterialAsset : public Asset {
public:
    explicit MaterialAsset(std::string shader) : material_(std::move(shader)) {}
    const Material& GetMaterial() const { return material_; }
    Material& GetMaterial() { return material_; }

private:
    Material material_;
};

}  // namespace engine
