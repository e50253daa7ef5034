#include "engine/app/hot_reload.h"

#include <sys/stat.h>

#include <filesystem>

#include "engine/app/error_banner.h"
#include "engine/runtime/runtime.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr float kFontSize = 22;        // reference pixels of the 720-wide screen
constexpr size_t kLineLength = 46;     // characters of that size across the banner, wide ones too
constexpr float kLineHeight = kFontSize * 1.35f;
constexpr float kPadding = 16;
// The banner's top, in reference pixels below the screen's: under the settings gear and the
// RESTART button, also where the HUD sits lower on tall phones.
constexpr float kBelowTopButtons = 184;
constexpr int kOnTopOfEverything = 10000;  // the canvas order of the error panel

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}
}  // namespace

HotReload::HotReload(Runtime& runtime) : runtime_(runtime) { stamps_ = Scan(); }

std::map<std::string, HotReload::Stamp> HotReload::Scan() const {
    std::map<std::string, Stamp> out;
    const std::string root = runtime_.Config().contentDir + "/";
    for (const std::string& rel : runtime_.ContentFilesInUse()) {
        if (fs::path(rel).extension() != ".json") continue;  // pictures are not read again
        struct stat st {};
        Stamp s;
        if (::stat((root + rel).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            s.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            s.size = uintmax_t(st.st_size);
        } else {
            s.modified = -1;  // missing (or no file): its coming is a change
        }
        out[rel] = s;
    }
    return out;
}

void HotReload::Poll(double now) {
    if (now + 1e-9 < nextPoll_) return;
    nextPoll_ = now + kPollSeconds;
    std::map<std::string, Stamp> stamps = Scan();
    if (stamps == stamps_) return;
    // A file the game asked for since the last look is watched from now on; only a file that was
    // watched then and differs now is a change.
    std::string changed;
    for (const auto& [path, stamp] : stamps)
        if (auto it = stamps_.find(path); it != stamps_.end() && it->second != stamp)
            changed += (changed.empty() ? "" : ", ") + path;
    stamps_ = std::move(stamps);
    if (changed.empty()) return;

    std::vector<std::string> errors;
    const bool reloaded = runtime_.ReloadContent(&errors);
    // The files the check named are watched from what it found (a missing one, from its absence).
    stamps_ = Scan();
    if (reloaded) {
        runtime_.Log("log", "hot reload: " + changed + " changed; the level starts again");
        HideErrors();
        return;
    }
    if (errors.empty()) return;  // no scene is loaded yet
    runtime_.Log("error", "hot reload: " + changed + " changed and does not load; the level goes on as it was");
    for (const std::string& e : errors) runtime_.Log("error", e);
    ShowErrors(errors);
}

void HotReload::LoadFailed(const std::vector<std::string>& errors) {
    runtime_.Log("error", "hot reload: a scene does not load; the level goes on as it was");
    ShowErrors(errors);
}

void HotReload::ShowErrors(const std::vector<std::string>& errors) {
    const std::vector<std::string> lines = BannerLines(errors, runtime_.Config().contentDir, kLineLength);
    const std::string text = Joined(lines);
    if (!label_) {
        // Kept across loads: the panel stays over every scene until a save loads again.
        GameObject* root = runtime_.CreateObject("HotReloadErrors");
        root->AddComponent<Canvas>()->SetSortOrder(kOnTopOfEverything);
        root->AddComponent<UIRect>();
        GameObject* panel = runtime_.CreateObject("Panel");
        panel->transform().SetParent(&root->transform(), Reparent::KeepLocal);
        auto* rect = panel->AddComponent<UIRect>();
        rect->SetAnchors({0, 1}, {1, 1});
        rect->SetPivot({0.5f, 1});
        rect->SetAnchoredPosition({0, -kBelowTopButtons});
        auto* back = panel->AddComponent<UIImage>();
        back->SetColor({0.55f, 0.05f, 0.05f, 0.92f});
        back->SetRaycastTarget(false);
        GameObject* label = runtime_.CreateObject("Text");
        label->transform().SetParent(&panel->transform(), Reparent::KeepLocal);
        auto* labelRect = label->AddComponent<UIRect>();
        labelRect->SetAnchors({0, 0}, {1, 1});
        labelRect->SetSizeDelta({-2 * kPadding, -2 * kPadding});
        label_ = label->AddComponent<TextLabel>();
        label_->SetFontSize(kFontSize);
        runtime_.KeepAcrossSceneLoads(root);
    }
    if (auto* rect = label_->gameObject().ParentObject()->GetComponent<UIRect>())
        rect->SetSizeDelta({0, float(lines.size()) * kLineHeight + 2 * kPadding});
    label_->SetText(text);
}

void HotReload::HideErrors() {
    if (!label_) return;
    GameObject* panel = label_->gameObject().ParentObject();
    runtime_.Destroy(panel->ParentObject());
    label_ = nullptr;
}

}  // namespace engine
