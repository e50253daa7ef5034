// The settings file: reading it strictly (anything but an object of ints is a broken file that is
// kept aside, never overwritten) and replacing it atomically on every write.
//
// Parsing goes through nlohmann's SAX interface, which reports syntax errors to the handler instead
// of throwing: the web build cannot catch exceptions, and the handler knows the key it is at, which
// gives the json-path of a bad value.
#include "engine/settings/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr const char* kFileName = "settings.json";

std::string ErrnoText(int err) { return std::strerror(err); }

// "/key" with the escapes of a JSON pointer, so that a key holding '/' still names one place.
std::string JsonPointer(const std::string& key) {
    std::string out = "/";
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

// Builds the key -> int map while the parser walks the text, and stops at the first thing that is
// not a top-level object of ints; `place` (a json-path, or "" for the whole file) and `error` then
// say where and what.
class SettingsReader : public nlohmann::json_sax<Json> {
 public:
    std::map<std::string, int> values;
    std::string place;
    std::string error;

    bool null() override { return Reject("null"); }
    bool boolean(bool v) override { return Reject(v ? "true" : "false"); }
    bool number_integer(number_integer_t v) override {
        return Store(v >= INT_MIN && v <= INT_MAX, static_cast<int>(v), std::to_string(v));
    }
    bool number_unsigned(number_unsigned_t v) override {
        return Store(v <= static_cast<number_unsigned_t>(INT_MAX), static_cast<int>(v), std::to_string(v));
    }
    bool number_float(number_float_t, const string_t& text) override { return Reject("the number " + text); }
    bool string(string_t&) override { return Reject("a string"); }
    bool binary(binary_t&) override { return Reject("binary data"); }
    bool start_object(std::size_t) override {
        if (depth_ == 0) {
            depth_ = 1;
            return true;
        }
        return Reject("an object");
    }
    bool key(string_t& k) override {
        key_ = k;
        return true;
    }
    bool end_object() override {
        depth_ = 0;
        return true;
    }
    bool start_array(std::size_t) override { return Reject("an array"); }
    bool end_array() override { return false; }  // never reached: every array is rejected at its start
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        // what() is "[json.exception.parse_error.101] parse error at line 1, column 3: ..."
        error = ex.what();
        std::size_t bracket = error.find("] ");
        if (error.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos) {
            error.erase(0, bracket + 2);
        }
        return false;
    }

 private:
    bool Reject(const std::string& found) {
        if (depth_ == 0) {
            error = "expected an object of integer settings, found " + found;
        } else {
            place = JsonPointer(key_);
            error = "expected an integer, found " + found;
        }
        return false;
    }
    bool Store(bool inRange, int v, const std::string& text) {
        if (depth_ == 0) {
            return Reject("a number");
        }
        if (!inRange) {
            place = JsonPointer(key_);
            error = "the value " + text + " is out of the range of an int";
            return false;
        }
        values[key_] = v;  // a repeated key keeps its last value, as JSON readers do
        return true;
    }

    int depth_ = 0;
    std::string key_;
};

// Reads the whole file. Returns false with `error` set when it cannot be read; `exists` tells a
// missing file (a first launch, not an error) from one that is there but unreadable. Only a regular
// file of at most kMaxFileBytes is read: a pipe would block the start-up until something writes to
// it, and a link to an endless device would fill the memory. O_NONBLOCK makes opening a pipe return
// at once; it changes nothing for a regular file.
bool ReadFile(const std::string& path, std::string* text, bool* exists, std::string* error) {
    *exists = true;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            *exists = false;
            return true;
        }
        *error = "cannot be read: " + ErrnoText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        *error = "cannot be read: " + ErrnoText(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = S_ISDIR(st.st_mode) ? "cannot be read: it is a folder" : "cannot be read: it is not a regular file";
        ::close(fd);
        return false;
    }
    const long long limit = SettingsStore::kMaxFileBytes;
    if (st.st_size > limit) {
        *error = "the file is " + std::to_string(static_cast<long long>(st.st_size)) + " bytes, more than the " +
                 std::to_string(limit) + " a settings file may hold";
        ::close(fd);
        return false;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *error = "cannot be read: " + ErrnoText(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        text->append(buffer, static_cast<std::size_t>(n));
        if (static_cast<long long>(text->size()) > limit) {  // it grew while being read
            *error = "the file is more than the " + std::to_string(limit) + " bytes a settings file may hold";
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

// mkdir -p. Returns "" or why the folder cannot be used.
std::string MakeFolder(const std::string& dir) {
    for (std::size_t slash = dir.find('/', 1); ; slash = dir.find('/', slash + 1)) {
        std::string prefix = dir.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            return "cannot create the settings folder " + prefix + ": " + ErrnoText(errno);
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        return "cannot use the settings folder " + dir + ": " + ErrnoText(errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        return "the settings folder " + dir + " is not a folder";
    }
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        return "the settings folder " + dir + " is not writable: " + ErrnoText(errno);
    }
    return "";
}

// Renames a broken settings file to the first name of path.corrupt-1, -2, ... that is free, so an
// earlier kept-aside file is never replaced. Returns the new name, or "" with `error` set.
std::string KeepAside(const std::string& path, std::string* error) {
    for (int n = 1; n < INT_MAX; ++n) {
        std::string candidate = path + ".corrupt-" + std::to_string(n);
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) == 0) {
            continue;
        }
        if (errno != ENOENT) {
            *error = "could not check " + candidate + ": " + ErrnoText(errno);
            return "";
        }
        if (::rename(path.c_str(), candidate.c_str()) != 0) {
            *error = "it could not be renamed to " + candidate + ": " + ErrnoText(errno);
            return "";
        }
        return candidate;
    }
    *error = "no free name was left to keep it aside";
    return "";
}

// Runs the test hook before a step of a write; true when the step is to fail (errno is set).
bool StepFails(SettingsStore::WriteStep step) {
    if (SettingsStore::writeStepHook == nullptr) {
        return false;
    }
    int err = SettingsStore::writeStepHook(step);
    if (err == 0) {
        return false;
    }
    errno = err;
    return true;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The bytes go out in two halves, so that a test can stop a write in its middle.
bool WriteText(int fd, const std::string& text) {
    const std::size_t half = text.size() / 2;
    if (StepFails(SettingsStore::WriteStep::Write) || !WriteAll(fd, text.data(), half)) {
        return false;
    }
    return !StepFails(SettingsStore::WriteStep::WriteSecondHalf) &&
           WriteAll(fd, text.data() + half, text.size() - half);
}

// Writes `text` to `path` so that a kill at any moment leaves the old or the new file: the bytes go
// to path.tmp (a stale one from an earlier kill is truncated), reach the disk, and only then does
// the rename replace the file; syncing the folder makes the rename itself last. Returns "" or the
// step that failed.
std::string ReplaceFile(const std::string& dir, const std::string& path, const std::string& text) {
    using Step = SettingsStore::WriteStep;
    std::string tmp = path + ".tmp";
    int fd = StepFails(Step::Open) ? -1 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return "cannot open " + tmp + ": " + ErrnoText(errno);
    }
    std::string failed;
    if (!WriteText(fd, text)) {
        failed = "cannot write " + tmp + ": " + ErrnoText(errno);
    } else if (StepFails(Step::Sync) || ::fsync(fd) != 0) {
        failed = "cannot sync " + tmp + ": " + ErrnoText(errno);
    }
    // close can be where a delayed write error (network file systems) finally shows.
    if (failed.empty() && StepFails(Step::Close)) {
        ::close(fd);
        failed = "cannot close " + tmp + ": " + ErrnoText(errno);
    } else if (::close(fd) != 0 && failed.empty()) {
        failed = "cannot close " + tmp + ": " + ErrnoText(errno);
    }
    if (failed.empty() && (StepFails(Step::Rename) || ::rename(tmp.c_str(), path.c_str()) != 0)) {
        failed = "cannot rename " + tmp + " to " + path + ": " + ErrnoText(errno);
    }
    if (!failed.empty()) {
        ::unlink(tmp.c_str());  // a half-written tmp is useless; the real file is untouched
        return failed;
    }
    int dirFd = StepFails(Step::SyncFolder) ? -1 : ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return "cannot open the folder " + dir + " to sync it: " + ErrnoText(errno);
    }
    // Some file systems (and emscripten's in-memory one) cannot sync a folder; the rename is done.
    if (::fsync(dirFd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        failed = "cannot sync the folder " + dir + ": " + ErrnoText(errno);
    }
    ::close(dirFd);
    return failed;
}

}  // namespace

SettingsStore::SettingsStore() = default;

int (*SettingsStore::writeStepHook)(SettingsStore::WriteStep) = nullptr;

bool SettingsStore::Open(const std::string& dir, std::string* warning) {
    std::string ignored;
    if (warning == nullptr) {
        warning = &ignored;
    }
    warning->clear();
    values_.clear();
    dir_.clear();
    path_.clear();
    unusable_.clear();
    lastSaveFailed_ = false;

    if (dir.empty()) {
        *warning = "no settings folder given; the settings are kept in memory only";
        return false;
    }
    std::string folderError = MakeFolder(dir);
    if (!folderError.empty()) {
        unusable_ = folderError;
        *warning = folderError + "; the settings are kept in memory only";
        return false;
    }
    std::string path = dir.back() == '/' ? dir + kFileName : dir + "/" + kFileName;

    std::string text;
    bool exists = false;
    std::string place;  // json-path of the fault, "" when it concerns the whole file
    std::string fault;
    SettingsReader reader;
    if (ReadFile(path, &text, &exists, &fault)) {
        if (!exists) {
            dir_ = dir;
            path_ = path;
            return true;
        }
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
            fault = "the file is empty";
        } else if (!Json::sax_parse(text, &reader)) {
            place = reader.place;
            fault = reader.error;
        }
    }
    if (fault.empty()) {
        values_ = std::move(reader.values);
        dir_ = dir;
        path_ = path;
        return true;
    }

    std::string where = place.empty() ? path : path + ":" + place;
    std::string asideError;
    std::string aside = KeepAside(path, &asideError);
    if (aside.empty()) {
        // Writing now would replace the broken file, which may still hold the player's progress.
        *warning = where + ": " + fault + "; " + asideError + ", so the settings are kept in memory only";
        unusable_ = path + " is broken and could not be kept aside";
        return false;
    }
    *warning = where + ": " + fault + "; kept aside as " + aside + ", starting from the defaults";
    dir_ = dir;
    path_ = path;
    return true;
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
    if (batchDepth_ > 0) {
        batchSets_.emplace_back(key, value);
        return;
    }
    Save();
    if (onSet) {
        onSet(key, value);
    }
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) { ++store_.batchDepth_; }

SettingsStore::Batch::~Batch() {
    if (--store_.batchDepth_ > 0) {
        return;
    }
    std::vector<std::pair<std::string, int>> sets;
    sets.swap(store_.batchSets_);
    if (sets.empty() && !store_.batchCleared_) {
        return;
    }
    store_.batchCleared_ = false;
    store_.Save();
    if (store_.onSet) {
        for (const auto& [key, value] : sets) {
            store_.onSet(key, value);
        }
    }
}

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void SettingsStore::DeleteAll() {
    values_.clear();
    if (batchDepth_ > 0) {
        batchCleared_ = true;
        return;
    }
    Save();
}

const std::string& SettingsStore::FilePath() const { return path_; }

void SettingsStore::Save() {
    if (path_.empty()) {
        // In memory by choice (no folder given, a replay) saves nothing and fails nothing; a store
        // whose folder could not be used fails every save, so that the loss is not silent.
        if (!unusable_.empty()) {
            SaveFailed(unusable_ + "; the settings could not be saved, they are kept in memory only");
        }
        return;
    }
    Json object = Json::object();
    for (const auto& [key, value] : values_) {
        object[key] = value;
    }
    // A key that is not UTF-8 cannot go into JSON as it is; replacing the bad bytes beats failing.
    std::string text = object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string failed = ReplaceFile(dir_, path_, text);
    // The data folder taken away under the running game (a cleaner, the player) is made again.
    struct stat st {};
    if (!failed.empty() && ::stat(dir_.c_str(), &st) != 0 && errno == ENOENT && MakeFolder(dir_).empty()) {
        failed = ReplaceFile(dir_, path_, text);
    }
    if (!failed.empty()) {
        SaveFailed(path_ + ": the settings could not be saved: " + failed);
        return;
    }
    lastSaveFailed_ = false;
}

void SettingsStore::SaveFailed(const std::string& message) {
    lastSaveFailed_ = true;
    ++failedSaves_;
    if (onWriteError) {
        onWriteError(message);
    }
}

}  // namespace engine
