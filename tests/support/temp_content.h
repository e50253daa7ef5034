// A throwaway content folder for tests: write files into it, point a runtime or tunerun at it.
#pragma once

#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }
    // Writes `text` to Path()/rel, making folders as needed; returns the full path.
    std::string Write(const std::string& rel, const std::string& text) const;
    std::string Read(const std::string& rel) const;

private:
    std::string path_;
};

// A path or argument in single quotes, for a command line (the tests' paths hold no quote).
inline std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Runs a command line; returns its exit status and what it printed on standard output.
int RunCommand(const std::string& command, std::string* stdoutText);

}  // namespace testsupport
