// Reading a whole file that came from outside (content, an input script): only a regular file,
// and only up to a size limit. A FIFO, a device such as /dev/zero or /dev/urandom, or a link
// to one would otherwise block the read or fill the memory; a huge file is refused the same way.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Reads the file at `path` (links followed) into `text`. False, with the reason in `error`
// ("not a regular file", "larger than ... bytes", the system's reason it cannot be opened),
// when it is not a regular file, holds more than `maxBytes`, or cannot be read.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string* text, std::string* error);

}  // namespace engine
