// Saving RGBA8 pixels as PNG (screenshots, test failure images). Rows are given bottom row first,
// as Renderer::ReadPixels returns them; the file is written top row first, as PNG wants.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// False with "path: reason" in `error` when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomRowFirst,
              std::string* error = nullptr);

}  // namespace engine
