// Parsing JSON that came from outside (content files, input scripts) without letting the text
// decide more than its values: a number too big for a double (1e999) is an error like a syntax
// error instead of a library exception, and lists and objects may nest only kMaxJsonDepth deep,
// so that no reader that walks the value by recursion can run out of stack.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

inline constexpr size_t kMaxJsonDepth = 256;

struct JsonTextError {
    std::string path;     // where in the value, as a JSON path ("$.objects[0].position[1]"); "$" for syntax errors
    std::string message;  // with the line and column of the text where the parser gives them
};

// Parses `text` as one JSON value into `out`; false with the problem in `error`.
bool ParseJsonText(const std::string& text, nlohmann::json* out, JsonTextError* error);

}  // namespace engine
