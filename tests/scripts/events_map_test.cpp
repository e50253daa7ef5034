// scripts/events-map on a small tree and a saved run of two levels: it names each event's raiser
// and its handlers in the order the run saw them subscribe, says which levels have a subscriber
// and where the levels disagree on the order, flags what the code and the run do not share, and
// its check fails, with the difference, as soon as the code holds an event the map does not.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_content.h"

using testsupport::Quoted;
using testsupport::TempDir;

namespace {

// Two owners with an event of the same member name, one reached through a variable.
const char* kOwners = R"(// The owners.
#pragma once
namespace game {
class Gate final : public engine::Component {
public:
    // price (the signed price change)
    static inline engine::Event<float> OnGateEntry{"Gate.OnGateEntry"};
    // the door is open
    static inline engine::Event<engine::Action> OnDone{"Gate.OnDone"};
    void Open() { OnOpened.Raise(); }
    engine::Event<> OnOpened{"Gate.OnOpened"};
};
class Manager final : public engine::Component {
public:
    engine::Event<> OnOpened{"Manager.OnOpened"};
};
}  // namespace game
)";

const char* kGate = R"(#include "game/a/owners.h"
namespace game {
void Gate::OnPlayerEntered(engine::Collider&) {
    if (OnGateEntry.HasSubscribers()) OnGateEntry.Raise(1.5f);
    engine::Ref<Gate> self(this);
    OnDone.Raise(engine::Action([self] { if (Gate* g = self.Get()) g->Open(); }));
}
TUNERUN_COMPONENT(Gate, "Gate");
}  // namespace game
)";

const char* kListeners = R"(#include "game/a/owners.h"
namespace game {
void Price::OnStart() {
    subscriptions_.Add<&Price::Gate_OnGateEntry>(Gate::OnGateEntry,
                                                 this);
    Manager* manager = FindManager();
    subscriptions_.Add<&Price::Manager_OnOpened>(manager->OnOpened, this);
}
void Sounds::OnStart() { subscriptions_.Add<&Sounds::Gate_OnGateEntry>(gates::Gate::OnGateEntry, this); }
void Unused::OnStart() { subscriptions_.Add<&Unused::Gate_OnDone>(Gate::OnDone, this); }
TUNERUN_COMPONENT(Price, "Price");
TUNERUN_COMPONENT(Sounds, "Sounds");
TUNERUN_COMPONENT(Unused, "Unused");
}  // namespace game
)";

// Level 1 has Price before Sounds, level 2 the other way round and a Painter that subscribes
// twice, later in the level, with no subscription line in the code.
const char* kOrders = R"({"levels": [
 {"buildIndex": 4, "scene": "scenes/one.json", "left": true, "events": [
  {"name": "Gate.OnGateEntry", "instance": false, "raised": true, "subscribers": [
   {"type": "Price", "object": "Car", "frame": 0, "later": false},
   {"type": "Sounds", "object": "Car", "frame": 0, "later": false}]},
  {"name": "Gate.OnDone", "instance": false, "raised": false, "subscribers": []},
  {"name": "Manager.OnOpened", "instance": true, "raised": false, "subscribers": [
   {"type": "Price", "object": "Car", "frame": 0, "later": false}]}]},
 {"buildIndex": 5, "scene": "scenes/two.json", "left": true, "events": [
  {"name": "Gate.OnGateEntry", "instance": false, "raised": true, "subscribers": [
   {"type": "Sounds", "object": "Car", "frame": 0, "later": false},
   {"type": "Price", "object": "Car", "frame": 0, "later": false},
   {"type": "Painter", "object": "Car/Part", "frame": 90, "later": true},
   {"type": "Painter", "object": "Car/Part2", "frame": 95, "later": true}]},
  {"name": "Gate.OnDone", "instance": false, "raised": false, "subscribers": []}]}]}
)";

class EventsMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree_.Write("game/a/owners.h", kOwners);
        tree_.Write("game/a/gate.cpp", kGate);
        tree_.Write("game/b/listeners.cpp", kListeners);
        tree_.Write("orders.json", kOrders);
    }
    int Map(const std::string& options, std::string* out) const {
        const std::string script = std::string(TUNERUN_SOURCE_DIR) + "/scripts/events-map";
        const std::string orders = tree_.Path() + "/orders.json";
        std::string command = Quoted(script);
        command += " --root " + Quoted(tree_.Path());
        command += " --orders " + Quoted(orders);
        command += " " + options + " 2>&1";
        return testsupport::RunCommand(command, out);
    }
    void ExpectHas(const std::string& text, const std::string& part) const {
        EXPECT_NE(text.find(part), std::string::npos) << "missing: " << part << "\n" << text;
    }
    TempDir tree_;
};

}  // namespace

TEST_F(EventsMapTest, NamesRaisersAndHandlersInTheOrderTheRunSaw) {
    std::string out;
    ASSERT_EQ(Map("", &out), 0) << out;
    const std::string map = tree_.Read("docs/events.md");
    const char* expected[] = {
        // The declaration, with the argument named by its comment.
        "Class-wide event of `Gate`, declared in `game/a/owners.h`. Arguments: `float price` (the signed price change).",
        "Raised by `Gate::OnPlayerEntered` (`game/a/gate.cpp`; only when someone answers); in the built-in player's runs: "
        "every level.",
        // The first level's order, a handler split over two lines, a subscriber found only in the run.
        "1. `Price::Gate_OnGateEntry` (`game/b/listeners.cpp`)\n2. `Sounds::Gate_OnGateEntry` (`game/b/listeners.cpp`)\n"
        "3. `Painter` (no subscription line of it found in the code) ×2: joins later in the level, when its object is "
        "first switched on; level 2",
        "in level 2, `Sounds` subscribes before `Price`",
        // A raise inside a method that an action of another raise calls.
        "Raised by `Gate::Open` (`game/a/owners.h`; called back through the action handed over with `Gate.OnDone`)",
        // The member name two owners share, told apart by the variable's name.
        "1. `Price::Manager_OnOpened` (`game/b/listeners.cpp`): level 1",
        "| `Gate.OnOpened` | `Gate` | nobody |",
        "- Nobody answers: `Gate.OnDone`, `Gate.OnOpened`.",
        "- Subscriptions in the code that no component of any level makes: `Unused::Gate_OnDone` (`game/b/listeners.cpp`).",
    };
    for (const char* part : expected) ExpectHas(map, part);
}

TEST_F(EventsMapTest, TheCheckFailsWithTheDifferenceOnceTheCodeChanges) {
    std::string out;
    EXPECT_EQ(Map("--check", &out), 1) << out;  // nothing written yet
    ExpectHas(out, "docs/events.md is stale: run scripts/events-map");
    ASSERT_EQ(Map("", &out), 0) << out;
    EXPECT_EQ(Map("--check", &out), 0) << out;

    // A new event and its raise, which no list had to name.
    tree_.Write("game/a/more.h", "class More final : public engine::Component {\npublic:\n"
                                 "    static inline engine::Event<int> OnMore{\"More.OnMore\"};\n"
                                 "    void Tell() { OnMore.Raise(3); }\n};\n");
    EXPECT_EQ(Map("--check", &out), 1) << out;
    ExpectHas(out, "docs/events.md is stale: run scripts/events-map");
    ExpectHas(out, "+### `More.OnMore`");
    ExpectHas(out, "+| `More.OnMore` | `More` | nobody |");
}
