// PNG output through stb_image_write.
#include "engine/render/png_writer.h"

#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        if (error) *error = path + ": no pixels to write (" + std::to_string(width) + "x" + std::to_string(height) + ")";
        return false;
    }
    const size_t stride = size_t(width) * 4;
    std::vector<uint8_t> flipped(stride * size_t(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[size_t(y) * stride], &rgba[size_t(height - 1 - y) * stride], stride);
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), int(stride))) {
        if (error) *error = path + ": cannot write file";
        return false;
    }
    return true;
}

}  // namespace engine
