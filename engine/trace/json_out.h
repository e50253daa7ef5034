// Small helpers that write JSON text by hand, deterministically: floats in their shortest form
// that reads back to the same float, so that a trace is byte-identical between runs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine::json_out {

void AppendFloat(std::string& out, float v);
// A list of floats as a JSON array: vectors "[x,y,z]", colours "[r,g,b,a]".
void AppendFloats(std::string& out, std::initializer_list<float> values);
void AppendDouble(std::string& out, double v);
void AppendInt(std::string& out, int64_t v);
void AppendString(std::string& out, const std::string& s);
void AppendString(std::string& out, const char* s);

// The shortest text of `v` that reads back as the same float ("0.1", "1", "-2.5").
std::string FormatFloat(float v);

}  // namespace engine::json_out
