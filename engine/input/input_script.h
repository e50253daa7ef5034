// TEMPORARY stand-in until the input branch lands.
#pragma once
#include <string>
#include "engine/input/input.h"
namespace engine {
class InputScript {
public:
    bool Load(const std::string& path, std::string* error) { return true; }
    bool LoadFromString(const std::string&, const std::string&, std::string*) { return true; }
    void Apply(double t, Input& input) {}
    bool Finished() const { return true; }
};
}  // namespace engine
