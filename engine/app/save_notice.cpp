#include "engine/app/save_notice.h"

#include "engine/runtime/runtime.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace engine {

namespace {
// The overlay's look: its reference screen, the complete card's navy, its caption blue and a
// red band where the card has its gold one (a warning, and apart from the orange start button).
constexpr int kAboveTheOverlay = 9000;  // under the hot-reload errors (10000), over every panel
constexpr float kHeight = 96;
const Color kNavy{0.1f, 0.13f, 0.24f, 0.96f};
const Color kBand{0.95f, 0.3f, 0.3f, 1};
const Color kCaption{0.75f, 0.8f, 0.95f, 1};

GameObject* Child(Runtime& rt, GameObject& parent, const char* name) {
    GameObject* o = rt.CreateObject(name);
    o->transform().SetParent(&parent.transform(), Reparent::KeepLocal);
    return o;
}

UIRect* Rect(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    auto* r = o.AddComponent<UIRect>();
    r->SetAnchors(anchorMin, anchorMax);
    r->SetPivot(pivot);
    r->SetAnchoredPosition(position);
    r->SetSizeDelta(size);
    return r;
}
}  // namespace

SaveNotice::SaveNotice(Runtime& runtime) : runtime_(runtime), seenFailures_(runtime.Settings().FailedSaves()) {}

void SaveNotice::Update(double now) {
    const SettingsStore& store = runtime_.Settings();
    if (store.FailedSaves() != seenFailures_) {
        seenFailures_ = store.FailedSaves();
        if (!root_) Show();
        hideAt_ = now + kShowSeconds;
    }
    if (root_ && (now >= hideAt_ || !store.LastSaveFailed())) Hide();
}

void SaveNotice::Show() {
    GameObject* root = runtime_.CreateObject("SaveNotice");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortOrder(kAboveTheOverlay);
    canvas->SetReferenceResolution({720, 1280});
    canvas->SetMatchWidthOrHeight(0.5f);
    root->AddComponent<UIRect>();

    // A strip along the bottom edge, where no panel of the game puts anything that matters.
    GameObject* strip = Child(runtime_, *root, "Strip");
    Rect(*strip, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kHeight});
    auto* back = strip->AddComponent<UIImage>();
    back->SetColor(kNavy);
    back->SetRaycastTarget(false);  // taps reach what is under it

    GameObject* band = Child(runtime_, *strip, "Band");
    Rect(*band, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 6});
    auto* bandImage = band->AddComponent<UIImage>();
    bandImage->SetColor(kBand);
    bandImage->SetRaycastTarget(false);

    GameObject* title = Child(runtime_, *strip, "Title");
    Rect(*title, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 14}, {-32, 40});
    auto* titleText = title->AddComponent<TextLabel>();
    titleText->SetFontSize(30);
    titleText->SetText(kTitle);

    GameObject* detail = Child(runtime_, *strip, "Detail");
    Rect(*detail, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -24}, {-32, 30});
    auto* detailText = detail->AddComponent<TextLabel>();
    detailText->SetFontSize(22);
    detailText->SetColor(kCaption);
    detailText->SetText(kDetail);

    // Over the next level too, if the player goes on before it is gone.
    runtime_.KeepAcrossSceneLoads(root);
    root_ = root;
}

void SaveNotice::Hide() {
    if (GameObject* root = root_.Get()) runtime_.Destroy(root);
    root_ = nullptr;
}

}  // namespace engine
