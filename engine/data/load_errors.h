// Errors found while loading content, each as "file:json-path: message".
#pragma once

#include <string>
#include <vector>

namespace engine {

struct LoadErrors {
    std::vector<std::string> list;
    void Add(const std::string& file, const std::string& jsonPath, const std::string& message) {
        list.push_back(file + ":" + (jsonPath.empty() ? "$" : jsonPath) + ": " + message);
    }
    // `where` is already "file:json-path".
    void AddAt(const std::string& where, const std::string& message) { list.push_back(where + ": " + message); }
    bool Empty() const { return list.empty(); }
    size_t Count() const { return list.size(); }
};

}  // namespace engine
