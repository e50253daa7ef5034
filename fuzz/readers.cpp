/*
 * Feeds one fuzz input at a time to an engine loader and aborts when the loader breaks its
 * contract. A reader usually writes the bytes to a fixed path in the temporary content folder,
 * calls the loader on that path and passes the outcome to CheckErrors or to checks of its own;
 * input scripts are parsed straight from memory. The folder is shared by the whole process and a
 * new input overwrites the last one at the same path, so readers must not run at the same time.
 */
#include "fuzz/readers.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/data/asset_store.h"
#include "engine/data/load_errors.h"
#include "engine/data/content_files.h"
#include "engine/data/texture_asset.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/render/texture.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/settings_store.h"

namespace fuzzing {
namespace {

namespace fs = std::filesystem;

// A broken promise of a loader: print it and abort, so the fuzzer keeps the input.
[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz reader: %s\n", what.c_str());
    std::fflush(stderr);
    // abort() runs no static destructors, so a temporary folder already made stays on disk after a
    // failure.
    std::abort();
}

// Owns the temporary tree. `path` is the content folder inside the directory that mkdtemp makes,
// not that directory itself.
struct ContentFolder {
    std::string path;
    ContentFolder() {
        const char* tmp = std::getenv("TMPDIR");
        // mkdtemp replaces the six X's in place, so `pattern` must be writable and holds the real
        // directory name afterwards. An unset or empty TMPDIR falls back to /tmp.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tunerun-fuzz.XXXXXX";
        if (!::mkdtemp(pattern.data())) Broken("cannot make a temporary folder from " + pattern);
        path = pattern + "/content";
        std::error_code ec;
        fs::copy(fs::path(TUNERUN_SOURCE_DIR) / "content", path, fs::copy_options::recursive, ec);
        if (ec) Broken("cannot copy the content folder to " + path + ": " + ec.message());
        // A sheet for the atlases to cut: the showcase's 64x64 roundel.
        fs::copy_file(fs::path(TUNERUN_SOURCE_DIR) / "tests/fixtures/showcase/textures/roundel.png",
                      path + "/textures/sheet.png", ec);
        // The first copy fails if the copied content has no textures folder. Make it and try
        // again; the second copy overwrites `ec`, so the check below judges only the last attempt.
        if (ec) {
            fs::create_directories(path + "/textures", ec);
            fs::copy_file(fs::path(TUNERUN_SOURCE_DIR) / "tests/fixtures/showcase/textures/roundel.png",
                          path + "/textures/sheet.png", ec);
        }
        if (ec) Broken("cannot copy the atlas sheet: " + ec.message());
        // Place opens files with an ofstream, which creates no folders, so data/ must exist before
        // ReadDataAsset writes there.
        fs::create_directories(path + "/data", ec);
    }
    ~ContentFolder() {
        std::error_code ec;
        // Goes one level up from `path` to take the mkdtemp directory too. The error_code overload
        // keeps a failed removal from throwing out of the destructor.
        fs::remove_all(fs::path(path).parent_path(), ec);
    }
};

// Puts the input where the reader looks for it.
std::string Place(const char* rel, const uint8_t* data, size_t size) {
    const std::string full = ContentDir() + "/" + rel;
    // Truncation matters: a short input after a long one must not keep the old tail.
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    // Close before testing the stream, so that an error while flushing the last bytes is caught
    // too.
    out.close();
    if (!out) Broken("cannot write " + full);
    return full;
}

// Every message names the file it is about, as "file:json-path: message".
void CheckErrors(const engine::LoadErrors& errors, bool failed, const std::string& what) {
    // `failed` means that the loader returned nothing usable. Messages without a failure are
    // allowed, but they still have to name their place.
    if (failed && errors.Empty()) Broken(what + " failed without saying why");
    // "a.json:size: too big" passes, while a bare "too big" aborts.
    for (const std::string& e : errors.list)
        if (e.find(':') == std::string::npos || e.find(": ") == std::string::npos)
            Broken(what + ": a message without its place: " + e);
}

engine::RuntimeConfig Config() {
    engine::RuntimeConfig cfg;
    cfg.contentDir = ContentDir();
    return cfg;
}

void ReadScene(const uint8_t* data, size_t size) {
    Place("scenes/fuzz.json", data, size);
    engine::Runtime rt(Config());
    engine::LoadErrors errors;
    auto json = engine::ContentFiles::ParseFile(ContentDir(), "scenes/fuzz.json", errors);
    if (!json) return CheckErrors(errors, true, "parsing the scene");
    // The name itself is not checked; the call only has to survive whatever JSON was parsed.
    engine::ContentFiles::SceneName(*json, "scenes/fuzz.json");
    // An invalid scene is an ordinary outcome here, so `failed` is passed as false below and only
    // the form of the messages is checked.
    rt.ValidateScene(*json, "scenes/fuzz.json", errors);
    CheckErrors(errors, false, "the scene");
}

void ReadPrefab(const uint8_t* data, size_t size) {
    Place("prefabs/fuzz.json", data, size);
    engine::Runtime rt(Config());
    engine::LoadErrors errors;
    engine::GameObject* root = rt.LoadPrefab("prefabs/fuzz.json", errors, "prefabs/fuzz.json");
    CheckErrors(errors, root == nullptr, "the prefab");
    // A prefab is used by copying it: a copy of what loaded must be possible.
    if (root) rt.Instantiate(*root);
}

// `rel` serves as the path to write, the path to load and the label in messages. The Runtime is
// local, so the next input starts with a new one.
void ReadAsset(const char* rel, const uint8_t* data, size_t size) {
    Place(rel, data, size);
    engine::Runtime rt(Config());
    engine::LoadErrors errors;
    engine::Asset* asset = rt.Assets().Load(rel, errors, rel);
    CheckErrors(errors, asset == nullptr, rel);
}

void ReadDataAsset(const uint8_t* data, size_t size) { ReadAsset("data/fuzz.json", data, size); }
void ReadMaterial(const uint8_t* data, size_t size) { ReadAsset("materials/fuzz.mat.json", data, size); }
// Only a PNG of at most Texture::kMaxSide a side loads: no other format reaches a decoder.
void ReadTexture(const uint8_t* data, size_t size) {
    const char* rel = "textures/fuzz.png";
    Place(rel, data, size);
    engine::Runtime rt(Config());
    engine::LoadErrors errors;
    // The cast also gives null for an asset of another type, which then counts as a failed load
    // and needs a message. ReadAsset would accept such an asset.
    auto* asset = dynamic_cast<engine::TextureAsset*>(rt.Assets().Load(rel, errors, rel));
    CheckErrors(errors, asset == nullptr, rel);
    if (!asset) return;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size test comes first, so memcmp never reads past the end of a short input.
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) Broken("a texture loaded from bytes that are no PNG");
    if (asset->Width() > engine::Texture::kMaxSide || asset->Height() > engine::Texture::kMaxSide)
        Broken("a texture larger than the bound loaded");
}
void ReadAtlas(const uint8_t* data, size_t size) { ReadAsset("textures/fuzz.atlas.json", data, size); }

void ReadBuildList(const uint8_t* data, size_t size) {
    Place("build.json", data, size);
    engine::LoadErrors errors;
    std::vector<std::string> list = engine::ContentFiles::ReadBuildList(ContentDir(), errors);
    // An empty list counts as a failure, so the loader has to explain it.
    CheckErrors(errors, list.empty(), "the build list");
    for (const std::string& scene : list)
        if (!fs::is_regular_file(ContentDir() + "/" + scene)) Broken("the build list took " + scene);
}

void ReadInputScript(const uint8_t* data, size_t size) {
    // The explicit size keeps zero bytes inside the input, where a C string would end at the first
    // one.
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::InputScript script;
    std::string error;
    if (!script.LoadFromString(text, "input.json", &error)) {
        if (error.rfind("input.json:", 0) != 0) Broken("an input script error without its place: " + error);
        return;
    }
    // Play it: a minute of frames at most, each step fed into the input as the runtime does.
    engine::Input input;
    input.SetScreenSize(720, 1280);
    for (int frame = 0; frame < 3600 && !script.Finished(); ++frame) {
        // Script time follows from the frame number, so frame 90 applies the script at 1.5
        // seconds. Apply comes before BeginFrame, so what it feeds is already there when the frame
        // begins.
        script.Apply(frame / 60.0, input);
        input.BeginFrame(1.0f / 60);
    }
}

void ReadSettings(const uint8_t* data, size_t size) {
    Place("settings.json", data, size);
    const std::string dir = ContentDir();
    std::error_code ec;
    // Clear copies set aside for earlier inputs, or the comparison below could read an old one. A
    // missing file is no error here.
    for (int n = 1; n <= 2; ++n) fs::remove(dir + "/settings.json.corrupt-" + std::to_string(n), ec);
    engine::SettingsStore store;
    std::string warning;
    // A false return means that the folder is unusable. A broken file instead gives true with a
    // warning, which is handled next.
    if (!store.Open(dir, &warning)) Broken("the settings folder could not be used: " + warning);
    if (!warning.empty()) {
        // A broken file is kept aside whole, and the store starts empty.
        if (warning.rfind(dir + "/settings.json", 0) != 0) Broken("a settings warning without the file: " + warning);
        // If no copy was kept, the stream reads as empty and differs from any input that has
        // bytes.
        std::ifstream kept(dir + "/settings.json.corrupt-1", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
        if (bytes != std::string(reinterpret_cast<const char*>(data), size)) Broken("the broken file was not kept whole");
        return;
    }
    // A file that was read is written back with the same values.
    nlohmann::json before = nlohmann::json::parse(data, data + size, nullptr, false);
    store.SetInt("fuzz.written", 1);
    engine::SettingsStore reopened;
    // `warning` is still empty from the first Open, since the branch above returns otherwise, so
    // text in it now comes from the second one.
    if (!reopened.Open(dir, &warning) || !warning.empty()) Broken("a saved settings file does not read back: " + warning);
    // The two fallbacks differ on purpose: a key that both stores fail to find gives -7 and -8 and
    // aborts, instead of passing as equal. "fuzz.written" is left out because SetInt may have
    // replaced its input value.
    if (before.is_object())
        for (auto it = before.begin(); it != before.end(); ++it)
            if (it.key() != "fuzz.written" && reopened.GetInt(it.key(), -7) != store.GetInt(it.key(), -8))
                Broken("the value of \"" + it.key() + "\" changed on the way to disk");
}

}  // namespace

const std::string& ContentDir() {
    static ContentFolder folder;
    return folder.path;
}

// The reader functions repeat these file names as literals, so change both together. For
// input_script no file is written; the name is only the label its errors must start with.
const std::vector<ReaderInfo>& Readers() {
    static const std::vector<ReaderInfo> readers = {
        {"scene", "scenes/fuzz.json", &ReadScene},
        {"prefab", "prefabs/fuzz.json", &ReadPrefab},
        {"data_asset", "data/fuzz.json", &ReadDataAsset},
        {"material", "materials/fuzz.mat.json", &ReadMaterial},
        {"build_list", "build.json", &ReadBuildList},
        {"input_script", "input.json", &ReadInputScript},
        {"settings", "settings.json", &ReadSettings},
        {"texture", "textures/fuzz.png", &ReadTexture},
        {"atlas", "textures/fuzz.atlas.json", &ReadAtlas},
    };
    return readers;
}

// Returns null for an unknown name. The pointer leads into the static table, so it stays valid and
// must not be freed.
const ReaderInfo* FindReader(const std::string& name) {
    for (const ReaderInfo& r : Readers())
        if (name == r.name) return &r;
    return nullptr;
}

}  // namespace fuzzing
