// The persistent integer settings of the runtime: the player's progress ("LastPlayedSceneIndex",
// "FirstTimePlaying", ...) and switches such as "VibrationStatus".
//
// The store lives in <data-dir>/settings.json, a JSON object of key -> integer with the keys in
// sorted order, so the same content always gives the same bytes. Every SetInt rewrites the whole
// file through settings.json.tmp and a rename, so a kill at any moment leaves either the old or
// the new file on disk, never a mix. A broken file is never overwritten: it is kept aside as
// settings.json.corrupt-N and the store starts from the defaults.
//
// Only POSIX file calls are used; emscripten provides them over its in-memory file system, which
// the web backend mirrors to browser storage. The trace hooks onto onSet; the app reports write
// failures from onWriteError.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

class SettingsStore {
 public:
    // An empty store kept in memory only.
    SettingsStore();

    // Keeps the store in dir/settings.json, creating dir (and its parents) if needed. A file that
    // cannot be read or parsed, or holds a value that is not an int, leaves the store empty, is
    // renamed to the first free settings.json.corrupt-N, and *warning names the file and the fault
    // ("file:json-path: message" where a place applies). Returns false only if the folder cannot
    // be used at all; then *warning says why and the store works in memory. *warning is cleared
    // when all is well. `warning` may be null.
    bool Open(const std::string& dir, std::string* warning);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    // The value is on disk before this returns (unless the write fails, see onWriteError).
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    // Forgets every key and saves the empty store ("reset progress", tests).
    void DeleteAll();
    // Every key and its value (a recording keeps the store its run started with).
    const std::map<std::string, int>& Values() const { return values_; }
    // The settings file, or "" when the store is in memory only.
    const std::string& FilePath() const;

    // Called after every SetInt, also when the value did not change (the trace writes a `set`
    // line from it). May be empty.
    std::function<void(const std::string& key, int value)> onSet;
    // Called when saving fails (disk full, folder gone); the message names the file. The value in
    // memory is updated all the same, and the previous file on disk is left intact. May be empty.
    std::function<void(const std::string& message)> onWriteError;

 private:
    void Save();

    std::map<std::string, int> values_;
    std::string dir_;
    std::string path_;
};

}  // namespace engine
