// PNG output through stb_image_write.
#include "engine/render/png_writer.h"

#include <cerrno>
#include <cstdio>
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
    // Encoded in memory and written here, so that every failed write is seen (stb's own file
    // writer does not check them: a full disk gave a cut-off file and success).
    std::string png;
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size_t(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, flipped.data(), int(stride))) {
        if (error) *error = path + ": cannot encode the picture";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = path + ": cannot write file: " + std::strerror(errno);
        return false;
    }
    int failure = std::fwrite(png.data(), 1, png.size(), f) == png.size() ? 0 : (errno ? errno : EIO);
    if (std::fflush(f) != 0 && !failure) failure = errno ? errno : EIO;
    if (std::fclose(f) != 0 && !failure) failure = errno ? errno : EIO;
    if (failure) {
        if (error) *error = path + ": cannot write file: " + std::strerror(failure);
        return false;
    }
    return true;
}

}  // namespace engine
