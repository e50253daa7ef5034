// Timed routines: the frame a wait ends in, time scale, the end of a routine with its object or
// component, dropped starts, routines side by side and nested, and no allocation once warm.
#include "engine/routine/routine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"

#include "support/count_allocations.h"

namespace engine {
namespace {

// Records the frame of every step of its routines.
class Host : public Component {
public:
    // Holds frame numbers and not times, so a test can state the exact frame of a resumption.
    std::vector<int64_t> steps;
    std::function<void(Host&)> onUpdate;

    // Between two calls of Run this still gives the number of the last frame run: after a first
    // Run(1) it is 0, and the next frame records 1.
    int64_t Frame() const { return runtime().GetTime().frameCount; }

    Routine Wait(float seconds) {
        steps.push_back(Frame());
        // The line before this one runs in the first step and the line after it in the resumption,
        // so a full run of Wait leaves two entries and a stopped one leaves one.
        co_await WaitSeconds(seconds);
        steps.push_back(Frame());
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Nothing is recorded before the first wait, so Frames(n) leaves n entries, the first
            // from the frame after the start.
            co_await NextFrame();
            steps.push_back(Frame());
        }
    }
    // Marks `ended` when its frame goes, whichever way the routine ends.
    Routine Guarded(float seconds, std::shared_ptr<int> guard, bool* resumed) {
        // The guard is a parameter, so the coroutine frame holds its own copy of the pointer until
        // that frame is destroyed. A test reads the use count to learn whether the frame still
        // exists, and `resumed` to learn whether the wait ran out.
        co_await WaitSeconds(seconds);
        *resumed = true;
    }

protected:
    void OnUpdate() override {
        // Calling an empty std::function throws, and most tests leave this one unset.
        if (onUpdate) onUpdate(*this);
    }
};

class RoutineTest : public ::testing::Test {
protected:
    // The runtime comes first because the members below are initialised from it in order of
    // declaration. They are borrowed pointers and a reference; the fixture deletes none of them.
    Runtime rt{RuntimeConfig{}};
    GameObject* obj = rt.CreateObject("Host");
    Host* host = obj->AddComponent<Host>();
    RoutineService& routines = rt.Get<RoutineService>();

    void Run(int frames, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) rt.Frame(dt);
    }
};

TEST_F(RoutineTest, FirstStepRunsAtStartAndAOneSecondWaitResumesSixtyFramesLater) {
    // Started from OnUpdate of frame 3: the step before the wait runs there and then.
    host->onUpdate = [](Host& h) {
        // OnUpdate comes round again in later frames, so the test for equality keeps this to a
        // single start.
        if (h.Frame() == 3) StartRoutine(h, h.Wait(1.0f));
    };
    // The wait counts the deltas of the frames after the start. Frames 4 to 62 give 59 of them,
    // one short of a second; frame 63 brings the sixtieth.
    Run(63);  // frames 0..62
    ASSERT_EQ(host->steps, (std::vector<int64_t>{3}));
    Run(1);  // frame 63
    EXPECT_EQ(host->steps, (std::vector<int64_t>{3, 63}));
    EXPECT_EQ(routines.Count(), 0u);
}

struct WaitCase {
    float seconds;
    float dt;
    int64_t frames;  // from the start to the frame of the resumption
};

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

// Stops one frame short of the expected one to catch an early resumption, then runs that frame to
// catch a late one. For the 0 s case the first run has no frames, so the check shows that the wait
// did not finish inside StartRoutine.
TEST_P(RoutineWaitTest, ResumesInTheFrameWhereTheScaledDeltasReachTheWait) {
    const WaitCase c = GetParam();
    Run(1, c.dt);
    const int64_t start = host->Frame();
    StartRoutine(*host, host->Wait(c.seconds));
    Run(int(c.frames) - 1, c.dt);
    ASSERT_EQ(host->steps.size(), 1u) << "resumed early";
    Run(1, c.dt);
    ASSERT_EQ(host->steps.size(), 2u);
    EXPECT_EQ(host->steps[1] - start, c.frames);
}

// Adding 1/60 as a float sixty times need not give exactly 1, so the cases that end right on the
// wait also pin down rounding: an error there would move the resumption by a frame.
INSTANTIATE_TEST_SUITE_P(Waits, RoutineWaitTest,
                         ::testing::Values(WaitCase{1.0f, 1.0f / 60, 60}, WaitCase{1.0f, 1.0f / 50, 50},
                                           WaitCase{1.0f, 1.0f / 30, 30}, WaitCase{0.3f, 1.0f / 60, 18},
                                           WaitCase{0.25f, 0.1f, 3},  // 0.3 s is the first sum past 0.25
                                           WaitCase{2.0f, 1.0f / 60, 120},
                                           WaitCase{0.0f, 1.0f / 60, 1}));  // a 0 s wait still takes a frame

TEST_F(RoutineTest, NextFrameResumesEveryFrame) {
    Run(1);
    StartRoutine(*host, host->Frames(3));
    Run(3);
    EXPECT_EQ(host->steps, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(RoutineTest, TimeScaleZeroFreezesAWaitAndScaleTwoHalvesIt) {
    Run(1);
    StartRoutine(*host, host->Wait(1.0f));
    Run(30);  // 0.5 s counted
    rt.SetTimeScale(0);
    // These 600 frames are ten seconds of unscaled time, so a wait that ignored the scale would
    // have ended long before.
    Run(600);
    EXPECT_EQ(host->steps.size(), 1u);
    rt.SetTimeScale(2);
    Run(14);  // 0.5 + 14 * 2/60 = 0.967
    EXPECT_EQ(host->steps.size(), 1u);
    Run(1);
    EXPECT_EQ(host->steps.size(), 2u);
}

enum class Ending { DeactivateObject, DeactivateParent, DestroyObject, DestroyParent, DestroyComponent, StopAll };

class RoutineEndTest : public RoutineTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(RoutineEndTest, EndsWithoutResumingAndFreesItsFrame) {
    GameObject* parent = rt.CreateObject("Parent");
    obj->transform().SetParent(&parent->transform());
    auto guard = std::make_shared<int>(0);
    bool resumed = false;
    Run(1);
    ASSERT_TRUE(StartRoutine(*host, host->Guarded(0.5f, guard, &resumed)));
    // One reference is the local variable, the other the copy in the suspended coroutine frame.
    ASSERT_EQ(guard.use_count(), 2);
    // Ten frames are about 0.17 s of the 0.5 s wait, so the routine is still suspended when it is
    // ended.
    Run(10);
    switch (GetParam()) {
        case Ending::DeactivateObject: obj->SetActive(false); break;
        case Ending::DeactivateParent: parent->SetActive(false); break;
        case Ending::DestroyObject: rt.Destroy(obj); break;
        case Ending::DestroyParent: rt.Destroy(parent); break;
        case Ending::DestroyComponent: rt.Destroy(host); break;
        case Ending::StopAll: StopAllRoutines(*host); break;
    }
    // The checks come after one more frame, so an ending has until then to take effect.
    Run(1);
    EXPECT_EQ(guard.use_count(), 1) << "the coroutine frame was not destroyed";
    EXPECT_EQ(routines.Count(), 0u);
    // Switching the object back on shows that the routine is gone and not merely paused: the 60
    // frames that follow would be more than enough to finish its wait.
    if (GetParam() == Ending::DeactivateObject) obj->SetActive(true);
    if (GetParam() == Ending::DeactivateParent) parent->SetActive(true);
    Run(60);
    EXPECT_FALSE(resumed);
}

INSTANTIATE_TEST_SUITE_P(Endings, RoutineEndTest,
                         ::testing::Values(Ending::DeactivateObject, Ending::DeactivateParent, Ending::DestroyObject,
                                           Ending::DestroyParent, Ending::DestroyComponent, Ending::StopAll));

TEST_F(RoutineTest, DisablingOnlyTheComponentDoesNotEndItsRoutines) {
    Run(1);
    StartRoutine(*host, host->Wait(0.5f));
    host->SetEnabled(false);
    Run(30);
    EXPECT_EQ(host->steps.size(), 2u);
}

TEST_F(RoutineTest, AStartOnAnInactiveObjectOrDisabledComponentIsDropped) {
    auto guard = std::make_shared<int>(0);
    bool resumed = false;

    obj->SetActive(false);
    // A dropped start gives an id that tests as false. The coroutine object already exists at that
    // point, so its frame and the guard copy in it must still be freed.
    EXPECT_FALSE(StartRoutine(*host, host->Guarded(0.0f, guard, &resumed)));
    EXPECT_FALSE(StartRoutine(*host, host->Wait(0.0f)));
    EXPECT_EQ(guard.use_count(), 1);
    EXPECT_TRUE(host->steps.empty()) << "a dropped routine ran its first step";

    obj->SetActive(true);
    host->SetEnabled(false);
    EXPECT_FALSE(StartRoutine(*host, host->Wait(0.0f)));
    EXPECT_TRUE(host->steps.empty());
    EXPECT_EQ(routines.Count(), 0u);
    Run(5);
    EXPECT_FALSE(resumed);
}

TEST_F(RoutineTest, RoutinesOfOneComponentRunSideBySideInStartOrder) {
    std::vector<int> order;
    // Static functions have no captures, so what the coroutine uses after a wait is in its
    // parameters. The vector is passed by pointer and must outlive the routine.
    struct Local {
        static Routine Tag(float s, int tag, std::vector<int>* out) {
            co_await WaitSeconds(s);
            out->push_back(tag);
        }
    };
    Run(1);
    StartRoutine(*host, Local::Tag(0.5f, 1, &order));
    StartRoutine(*host, Local::Tag(0.25f, 2, &order));
    StartRoutine(*host, Local::Tag(0.5f, 3, &order));
    // Tag 2 is due after 15 frames. Tags 1 and 3 are both due after 30, and there the order of
    // their starts decides.
    Run(15);
    EXPECT_EQ(order, (std::vector<int>{2}));
    Run(15);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

TEST_F(RoutineTest, ARoutineStartsAnotherThatRunsItsFirstStepAtOnceAndKeepsItsOwnClock) {
    struct Local {
        static Routine Outer(Host& h, std::vector<int>* log) {
            co_await WaitSeconds(0.5f);
            log->push_back(1);
            // This start happens while the outer routine is itself being resumed, so the service
            // must accept a new routine in the middle of its own work.
            StartRoutine(h, Inner(h, log));
            log->push_back(3);  // the inner routine's first step ran before this line
            co_await WaitSeconds(0.5f);
            log->push_back(5);
        }
        static Routine Inner(Host& h, std::vector<int>* log) {
            log->push_back(2);
            // Counted from frame 30, where the outer routine started this one, so it ends in frame
            // 45. The outer's second wait, begun in that same frame, ends in frame 60.
            co_await WaitSeconds(0.25f);
            log->push_back(4);
            h.steps.push_back(h.Frame());
        }
    };
    std::vector<int> log;
    Run(1);
    StartRoutine(*host, Local::Outer(*host, &log));
    Run(30);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    Run(15);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(host->steps, (std::vector<int64_t>{45}));
    Run(15);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(RoutineTest, ARoutineThatSwitchesItsObjectOffFinishesItsStepAndEnds) {
    struct Local {
        static Routine Countdown(GameObject* o, std::vector<int>* log) {
            co_await WaitSeconds(0.1f);
            // Ends the very routine that is executing, so its coroutine frame has to stay alive
            // until the next wait suspends it.
            o->SetActive(false);
            log->push_back(1);  // the rest of this step still runs
            co_await WaitSeconds(0.1f);
            log->push_back(2);
        }
    };
    std::vector<int> log;
    Run(1);
    StartRoutine(*host, Local::Countdown(obj, &log));
    Run(30);
    obj->SetActive(true);
    Run(30);
    EXPECT_EQ(log, (std::vector<int>{1}));
    EXPECT_EQ(routines.Count(), 0u);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatOne) {
    Run(1);
    RoutineId a = StartRoutine(*host, host->Wait(0.5f));
    RoutineId b = StartRoutine(*host, host->Wait(0.5f));
    StopRoutine(*host, a);
    // The stop shows at once, before another frame runs, and a routine suspended in a wait counts
    // as running.
    EXPECT_FALSE(routines.IsRunning(a));
    EXPECT_TRUE(routines.IsRunning(b));
    Run(30);
    EXPECT_EQ(host->steps.size(), 3u);  // two first steps, one resumption
}

TEST_F(RoutineTest, StartingAndWaitingAllocateNothingOnceWarm) {
    Run(1);
    // The first round may allocate while storage grows to its working size. The second does the
    // same work, eight routines and 24 recorded steps, and must get by with what is there.
    for (int round = 0; round < 2; ++round) {
        const long before = testsupport::AllocationCount();
        for (int i = 0; i < 8; ++i) StartRoutine(*host, host->Frames(3));
        // Three frames finish the routines; the fourth is a spare.
        Run(4);
        host->steps.clear();  // keeps its capacity
        if (round == 1) {
            EXPECT_EQ(testsupport::AllocationCount() - before, 0);
        }
    }
    EXPECT_EQ(routines.Count(), 0u);
}

}  // namespace
}  // namespace engine
