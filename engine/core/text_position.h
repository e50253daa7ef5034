// Where a byte offset falls in a text, as a person counts it (line and column from 1), for
// error messages about broken files.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

inline void LineAndColumn(const std::string& text, size_t offset, int* line, int* column) {
    *line = 1;
    *column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++*line;
            *column = 1;
        } else {
            ++*column;
        }
    }
}

}  // namespace engine
