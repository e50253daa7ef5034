// A screenshot read back for the level tests: RGB pixels, rows from the top as the PNG holds them.
#pragma once

#include <cstddef>
#include <string>

#include <stb_image.h>

namespace levels_test {

struct PngImage {
    int w = 0, h = 0;
    unsigned char* px = nullptr;  // null when the file could not be read
    explicit PngImage(const std::string& file) { px = stbi_load(file.c_str(), &w, &h, nullptr, 3); }
    ~PngImage() { stbi_image_free(px); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    // The pixel at column x of row y, counted from the top.
    const unsigned char* Px(int x, int y) const { return px + 3 * (size_t(y) * size_t(w) + size_t(x)); }
};

}  // namespace levels_test
