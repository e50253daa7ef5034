// The texts of the hot-reload error banner. A load error reads `file:json-path: message`, where
// the path is the JSON path into the file ("$.objects[12].children[5].overrides[0]._duration");
// a designer looks for the object, so the banner names it beside the path: the object's path in
// the scene or prefab, the component and the field ("Level01/Track/PaintGate1, PaintGate field
// _paintDuration"). The lines are wrapped to the banner's width at spaces, and a word too long
// for a line (a JSON path has no spaces) is broken after one of its dots, slashes or colons, or
// before an opening bracket, never inside a name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// What the error's JSON path points at in its file under `contentDir`, or "" when the file does
// not parse or the path goes through no object.
std::string NameErrorPlace(const std::string& contentDir, const std::string& error);

// The banner's lines for `errors`: for each, the place it names (when it names one), then the
// error itself, each wrapped to at most `lineLength` characters.
std::vector<std::string> BannerLines(const std::vector<std::string>& errors, const std::string& contentDir, size_t lineLength);

// `text` wrapped to lines of at most `lineLength` characters (see above).
std::vector<std::string> WrapLine(const std::string& text, size_t lineLength);

}  // namespace engine
