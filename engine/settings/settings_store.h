// The persistent integer settings of the runtime: the player's progress ("LastPlayedSceneIndex",
// "FirstTimePlaying", ...) and switches such as "VibrationStatus".
//
// The store lives in <data-dir>/settings.json, a JSON object of key -> integer with the keys in
// sorted order, so the same content always gives the same bytes. Every SetInt rewrites the whole
// file through settings.json.tmp and a rename, so a kill at any moment leaves either the old or
// the new file on disk, never a mix; a Batch groups several SetInt into one such write. A broken
// file (also one that is not a regular file, such as a pipe or a link to a device, or one larger
// than kMaxFileBytes) is never overwritten: it is kept aside as settings.json.corrupt-N and the
// store starts from the defaults.
//
// A save that fails (a full disk, a read-only folder, a folder where settings.json goes) leaves
// the old file as it was and is reported (onWriteError, LastSaveFailed); since every save writes
// the whole store, the next one tries again with everything. A data folder that has vanished is
// made again. A store whose folder could not be used at all when it was opened keeps the values
// in memory, and each of its saves fails the same way, so the game can tell the player.
//
// Only POSIX file calls are used; emscripten provides them over its in-memory file system, which
// the web backend mirrors to browser storage. The trace hooks onto onSet; the app reports write
// failures from onWriteError.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class SettingsStore {
 public:
    // A settings file holds a few dozen keys; anything far larger is not one.
    static constexpr long long kMaxFileBytes = 1 << 20;

    // While a Batch lives, SetInt changes the values in memory only; when the last open Batch
    // ends, they are saved in one write (so a kill keeps all of them or none) and onSet is called
    // for each, in the order they were set. Batches may nest; the outermost one writes.
    class Batch {
     public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

     private:
        SettingsStore& store_;
    };

    // An empty store kept in memory only.
    SettingsStore();

    // Keeps the store in dir/settings.json, creating dir (and its parents) if needed. A file that
    // cannot be read or parsed, or holds a value that is not an int, leaves the store empty, is
    // renamed to the first free settings.json.corrupt-N, and *warning names the file and the fault
    // ("file:json-path: message" where a place applies). Returns false only if the folder cannot
    // be used at all; then *warning says why, the store works in memory and every save fails with
    // that reason. *warning is cleared when all is well. `warning` may be null.
    bool Open(const std::string& dir, std::string* warning);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    // The value is on disk before this returns (unless the write fails, see onWriteError), or,
    // inside a Batch, when the batch ends.
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    // Forgets every key and saves the empty store ("reset progress", tests); in a Batch, when it ends.
    void DeleteAll();
    // Every key and its value (a recording keeps the store its run started with).
    const std::map<std::string, int>& Values() const { return values_; }
    // The settings file, or "" when the store is in memory only.
    const std::string& FilePath() const;

    // Called after every SetInt, also when the value did not change (the trace writes a `set`
    // line from it); for a SetInt inside a Batch, once the batch is written. May be empty.
    std::function<void(const std::string& key, int value)> onSet;
    // Called when saving fails (disk full, folder read-only); the message names the file. The
    // value in memory is updated all the same, and the previous file on disk is left intact. May
    // be empty.
    std::function<void(const std::string& message)> onWriteError;
    // Whether the last save failed: what is in memory is not all on disk (until a save works).
    bool LastSaveFailed() const { return lastSaveFailed_; }
    // The saves that failed so far (each one, not only the last).
    int FailedSaves() const { return failedSaves_; }

    // The steps of a save, in order: open settings.json.tmp, write the first half of the text, the
    // second half, sync the file, close it, rename it over settings.json, sync the folder.
    enum class WriteStep { Open, Write, WriteSecondHalf, Sync, Close, Rename, SyncFolder };
    // For the tests of interrupted writes: when set, called before each step of every save; a
    // non-zero return fails that step with that errno value. The game never sets it.
    static int (*writeStepHook)(WriteStep step);

 private:
    void Save();
    void SaveFailed(const std::string& message);

    std::map<std::string, int> values_;
    int batchDepth_ = 0;
    std::vector<std::pair<std::string, int>> batchSets_;  // the SetInt calls of the open batch
    bool batchCleared_ = false;                           // DeleteAll was called in it
    std::string dir_;
    std::string path_;
    std::string unusable_;  // why the folder asked for at Open cannot be used ("" when it can)
    bool lastSaveFailed_ = false;
    int failedSaves_ = 0;
};

}  // namespace engine
