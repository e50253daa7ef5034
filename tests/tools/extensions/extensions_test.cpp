// The reference check and the vector and text utilities.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/runtime.h"
#include "engine/text/text_label.h"
#include "engine/trace/trace.h"
#include "support/content_runtime.h"
#include "tools/extensions/component_extensions.h"
#include "tools/extensions/text_extensions.h"
#include "tools/extensions/vector3_extensions.h"

using engine::Vec3;
using tools::extensions::ComponentExtensions;
using tools::extensions::TextExtensions;
using tools::extensions::Vector3Extensions;

namespace {

// Drives the reference check through live, empty and destroyed references, and compares the vector
// and text helpers with hand-worked values. The reference check reports through the engine's
// trace, so the fixture makes an in-memory sink current before each of its tests, and Logged()
// turns what was written into plain text to compare. Target is an empty component that gives the
// references something to point at. The vector test needs no runtime, and the text test builds its
// own.
struct Target : engine::Component {};

class IsNotNullTest : public ::testing::Test {
protected:
    void SetUp() override {
        sink.OpenInMemory();
        engine::TraceSink::SetCurrent(&sink);
    }
    // The current sink is a static pointer to a member of this fixture, so it is cleared here,
    // before that member is destroyed.
    void TearDown() override { engine::TraceSink::SetCurrent(nullptr); }
    // The messages written so far, one per line, as "level: text".
    std::string Logged() const {
        std::string out;
        // The trace can hold other kinds of line, so only those with a `log` key are taken.
        // {"log": "error", "msg": "x"} becomes "error: x" and a line break.
        for (const nlohmann::json& l : testsupport::ParseJsonLines(sink.Memory()))
            if (l.contains("log")) out += l["log"].get<std::string>() + ": " + l["msg"].get<std::string>() + "\n";
        return out;
    }
    engine::TraceSink sink;
    engine::Runtime rt{engine::RuntimeConfig{}};
};

}  // namespace

TEST_F(IsNotNullTest, LiveReferencePassesSilently) {
    engine::GameObject* o = rt.CreateObject("Car");
    engine::Ref<Target> ref = o->AddComponent<Target>();
    EXPECT_TRUE(ComponentExtensions::IsNotNull(ref, "Target", nullptr));
    EXPECT_TRUE(ComponentExtensions::IsNotNull(ref.Get(), "Target", o));
    EXPECT_EQ(Logged(), "");
}

TEST_F(IsNotNullTest, MissingReferenceIsReportedInTheHoldersFormOrTheInstanceForm) {
    engine::GameObject* car = rt.CreateObject("Car");
    engine::GameObject* gone = rt.CreateObject("Gone");
    engine::Ref<Target> destroyed = rt.CreateObject("Old")->AddComponent<Target>();
    // Destroying the object takes its component along. The reference was once filled, yet it must
    // count as missing just as `empty` does.
    rt.Destroy(&destroyed->gameObject());
    rt.Destroy(gone);
    const engine::Ref<Target> empty;

    EXPECT_FALSE(ComponentExtensions::IsNotNull(empty, "GameManager", nullptr));
    EXPECT_FALSE(ComponentExtensions::IsNotNull(destroyed, "UIManager", nullptr));
    EXPECT_FALSE(ComponentExtensions::IsNotNull(empty, "CMTransitionController", car));
    // The holder may also be given as its transform; the message still names the object, Car.
    EXPECT_FALSE(ComponentExtensions::IsNotNull(destroyed, "PathCreator", &car->transform()));
    // A holder that is itself gone cannot be named.
    EXPECT_FALSE(ComponentExtensions::IsNotNull(empty, "GameManager", gone));
    EXPECT_EQ(Logged(),
              "error: No instance of GameManager found!\n"
              "error: No instance of UIManager found!\n"
              "error: No reference of CMTransitionController found in Car!\n"
              "error: No reference of PathCreator found in Car!\n"
              "error: No instance of GameManager found!\n");
}

TEST(Vector3ExtensionsTest, WithReplacesOnlyTheGivenComponentsAndFlatDropsHeight) {
    // nullopt keeps a component: y goes from 5 to 2, while x (nullopt) and z (left out) stay 1 and
    // 3.
    EXPECT_EQ(Vector3Extensions::With(Vec3(1, 5, 3), std::nullopt, 2.0f), Vec3(1, 2, 3));
    EXPECT_EQ(Vector3Extensions::With(Vec3(1, 5, 3)), Vec3(1, 5, 3));
    EXPECT_EQ(Vector3Extensions::With(Vec3(1, 5, 3), 7.0f, std::nullopt, -1.0f), Vec3(7, 5, -1));
    EXPECT_EQ(Vector3Extensions::Flat(Vec3(1, 2, 3)), Vec3(1, 0, 3));
}

TEST(TextExtensionsTest, ChangeAlphaKeepsTheColourSoOneRestoresIt) {
    engine::Runtime rt{engine::RuntimeConfig{}};
    auto* label = rt.CreateObject("Word")->AddComponent<engine::TextLabel>();
    // Three different channel values, so a lost or swapped channel shows up when the alpha comes
    // back.
    label->SetColor(engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    TextExtensions::ChangeAlpha(*label, 0.0f);
    EXPECT_EQ(label->GetColor(), engine::Color(0.2f, 0.4f, 0.6f, 0.0f));
    TextExtensions::ChangeAlpha(*label, 1.0f);
    EXPECT_EQ(label->GetColor(), engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
}
