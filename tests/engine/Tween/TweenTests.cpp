/*
 * Checks easing curves on their own, then tweens and sequences driven by stepped frames. A tween
 * test makes a Probe, starts a tween on its value or transform, plays a stretch of game time and
 * compares the result with a value worked out by hand. Callbacks count or record their calls, so
 * the tests also pin down the order of start, complete and kill. Sample times are kept to whole
 * frames of 0.05 s, except in the long run, which steps at 1/60 s.
 */
#include "engine/Core/Scene.h"
#include "engine/Core/Time.h"
#include "engine/Tween/Tween.h"
#include "support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// A target for Tweens::Fade, which works through the alpha() and SetAlpha() pair. The plain field
// lets tests read or overwrite the value directly.
struct Probe : Component {
    float value = 0.0f;
    float alpha() const { return value; }
    void SetAlpha(float v) { value = v; }
};

struct EaseCase {
    Ease ease;
    // Third argument of Eases::Evaluate. Cases that have no special value to try pass
    // DefaultOvershoot, which also keeps it out of the test name.
    float overshoot;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EaseCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << Eases::Name(c.ease) << ", overshoot " << c.overshoot;
}

// "InBack", "InBack_Overshoot0_6": the default overshoot goes unsaid.
std::string EaseCaseName(const ::testing::TestParamInfo<EaseCase>& info) {
    std::string name = Eases::Name(info.param.ease);
    if (info.param.overshoot == Eases::DefaultOvershoot) return name;
    // GoogleTest takes only letters, digits and underscores in these names, so 0.6 becomes 0_6.
    // Nothing but the dot is replaced: an overshoot must print without a sign or exponent, and two
    // cases must not share both ease and overshoot.
    auto overshoot = ::testing::PrintToString(info.param.overshoot);
    std::replace(overshoot.begin(), overshoot.end(), '.', '_');
    return name + "_Overshoot" + overshoot;
}

class EaseEnds : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseEnds, StartsAtZeroAndEndsAtOne) {
    const auto c = GetParam();
    // Exact equality, not a tolerance: a finished tween has to land on its end value without a
    // rounding remainder.
    EXPECT_EQ(Eases::Evaluate(c.ease, 0.0f, c.overshoot), 0.0f) << Eases::Name(c.ease);
    EXPECT_EQ(Eases::Evaluate(c.ease, 1.0f, c.overshoot), 1.0f) << Eases::Name(c.ease);
    // Just inside the ends the curve is already close to them: no jump at either end.
    EXPECT_NEAR(Eases::Evaluate(c.ease, 1e-4f, c.overshoot), 0.0f, 0.02f) << Eases::Name(c.ease);
    // A tolerance of 0.02 over a step of 1e-4 still allows a slope of about 200, enough for the
    // steep curves but not for a jump.
    EXPECT_NEAR(Eases::Evaluate(c.ease, 1.0f - 1e-4f, c.overshoot), 1.0f, 0.02f) << Eases::Name(c.ease);
}

// Eases shaped by the overshoot appear with several values, among them a fractional one for Flash,
// since the ends must hold whatever the value.
INSTANTIATE_TEST_SUITE_P(
    AllEases, EaseEnds,
    ::testing::Values(EaseCase{Ease::Linear, Eases::DefaultOvershoot},
                      EaseCase{Ease::OutSine, Eases::DefaultOvershoot},
                      EaseCase{Ease::InOutSine, Eases::DefaultOvershoot},
                      EaseCase{Ease::InBack, Eases::DefaultOvershoot}, EaseCase{Ease::InBack, 0.6f},
                      EaseCase{Ease::InBack, 4.0f}, EaseCase{Ease::OutBack, Eases::DefaultOvershoot},
                      EaseCase{Ease::OutBack, 0.6f}, EaseCase{Ease::OutElastic, 0.7f},
                      EaseCase{Ease::OutElastic, 1.5f}, EaseCase{Ease::Flash, Eases::DefaultOvershoot},
                      EaseCase{Ease::Flash, 1.0f}, EaseCase{Ease::Flash, 2.0f}, EaseCase{Ease::Flash, 3.5f}),
    EaseCaseName);

TEST(EaseShapes, MidpointsFollowTheStandardCurves) {
    // OutSine is sin(t * pi / 2), so t = 0.5 gives sin(pi / 4), about 0.7071.
    EXPECT_NEAR(Eases::Evaluate(Ease::OutSine, 0.5f), std::sin(3.14159265f / 4.0f), 1e-5f);
    EXPECT_NEAR(Eases::Evaluate(Ease::InOutSine, 0.5f), 0.5f, 1e-5f);
    EXPECT_LT(Eases::Evaluate(Ease::InBack, 0.2f), 0.0f);   // pulls back first
    EXPECT_GT(Eases::Evaluate(Ease::OutBack, 0.8f), 1.0f);  // overshoots before settling
    EXPECT_GT(Eases::Evaluate(Ease::OutElastic, 0.15f, 0.7f), 1.0f);
    // Two flashes rise and fall back before the end.
    EXPECT_NEAR(Eases::Evaluate(Ease::Flash, 0.5f, 2.0f), 1.0f, 1e-5f);
}

class TweenTest : public Testing::WorldTest {
protected:
    Probe& MakeProbe(float v = 0.0f) {
        auto* p = world.scene().CreateObject("probe").AddComponent<Probe>();
        p->value = v;
        return *p;
    }
    // Steps frames of exactly `dt` until `seconds` of game time have passed.
    void Play(double seconds, float dt = 0.05f) {
        // Rounded, not truncated: 0.05f is slightly more than 0.05, so 0.45 / dt comes to
        // 8.9999999 and a plain cast would play 8 frames instead of 9.
        const int frames = static_cast<int>(std::lround(seconds / dt));
        world.Step(frames, dt);
    }
};

// The fade from 2 to 4 waits 0.5 s and then runs for 1 s, so it ends 1.5 s after it was made. The
// handle still answers once the tween is over: no longer active, but complete.
TEST_F(TweenTest, DelayThenStartThenCompleteThenKill) {
    auto& p = MakeProbe(2.0f);
    std::vector<std::string> calls;
    auto t = Tweens::Fade(p, 4.0f, 1.0f)
                 .SetDelay(0.5f)
                 .OnStart([&] { calls.push_back("start " + std::to_string(p.value)); })
                 .OnComplete([&] { calls.push_back("complete"); })
                 .OnKill([&] { calls.push_back("kill"); });
    Play(0.45);
    EXPECT_TRUE(calls.empty());
    EXPECT_FLOAT_EQ(p.value, 2.0f);
    Play(0.55);  // 0.5 s into the tween
    // 1.0 s played less the 0.5 s delay is half the fade: 2 + (4 - 2) * 0.5 = 3.
    EXPECT_NEAR(p.value, 3.0f, 1e-4f);
    Play(0.5);
    EXPECT_FLOAT_EQ(p.value, 4.0f);
    // "start 2.000000" shows that OnStart ran before the tween wrote its first value.
    EXPECT_THAT(calls, ::testing::ElementsAre("start 2.000000", "complete", "kill"));
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenTest, TheStartValueIsReadAfterOnStart) {
    auto& p = MakeProbe(0.0f);
    Tweens::Fade(p, 10.0f, 1.0f).SetDelay(0.2f).OnStart([&] { p.value = 5.0f; });
    Play(0.7);
    // Half of the way from 5 to 10. Had the start been read before OnStart, it would be half of
    // the way from 0, which is 5.
    EXPECT_NEAR(p.value, 7.5f, 1e-3f);
}

TEST_F(TweenTest, KillLeavesTheValueWhereItStoodAndCompleteJumpsToTheEnd) {
    auto& a = MakeProbe();
    auto& b = MakeProbe();
    int completions = 0;
    auto ta = Tweens::Fade(a, 1.0f, 1.0f).OnComplete([&] { ++completions; });
    auto tb = Tweens::Fade(b, 1.0f, 1.0f).OnComplete([&] { ++completions; });
    Play(0.4);
    const float stood = a.value;
    ta.Kill();
    // Kill(true) completes first: the value jumps to 1 and OnComplete runs. The plain Kill() above
    // does neither, hence one completion in total.
    tb.Kill(true);
    Play(1.0);
    EXPECT_FLOAT_EQ(a.value, stood);
    EXPECT_NEAR(stood, 0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(b.value, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(ta.IsActive());
    ta.Kill(true);  // a second kill changes nothing
    EXPECT_FLOAT_EQ(a.value, stood);
}

// Once the target is gone neither OnComplete nor OnKill runs, as a callback could reach for the
// lost object. The endless sequence would never finish by itself, so it must end along with the
// one tween it holds.
TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedDiesSilently) {
    auto& p = MakeProbe();
    int callbacks = 0;
    auto t = Tweens::Fade(p, 1.0f, 1.0f).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    auto s =
        Tweens::NewSequence().Append(Tweens::Scale(p, 2.0f, 1.0f)).SetLoops(-1).OnKill([&] { ++callbacks; });
    Play(0.3);
    Destroy(p.sceneObject());
    Play(1.0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ScaledTimeHoldsTweensAndInactiveTargetsStillMove) {
    auto& p = MakeProbe();
    p.sceneObject().SetActive(false);
    Tweens::Fade(p, 1.0f, 1.0f);
    Play(0.5);
    EXPECT_NEAR(p.value, 0.5f, 1e-4f);
    Time::SetTimeScale(0.0f);
    // Forty frames at time scale 0 add nothing. The tween then goes on from 0.5 and needs just the
    // remaining half second.
    Play(2.0);
    EXPECT_NEAR(p.value, 0.5f, 1e-4f);
    Time::SetTimeScale(1.0f);
    Play(0.5);
    EXPECT_FLOAT_EQ(p.value, 1.0f);
}

TEST_F(TweenTest, TweensOnOneValueRunInCreationOrder) {
    auto& p = MakeProbe();
    Tweens::Fade(p, 1.0f, 1.0f);
    Tweens::Fade(p, -1.0f, 1.0f);  // later, so it wins each frame
    Play(0.5);
    // The sign alone tells which tween wrote last: the first heads for 1 and the second for -1.
    EXPECT_LT(p.value, 0.0f);
}

TEST_F(TweenTest, RestartLoopsReplayFromTheFirstStartValue) {
    auto& p = MakeProbe(-3.0f);
    // The shimmer: from -w to +w, then a pause, endlessly, every loop from -w.
    auto s = Tweens::NewSequence().Append(Tweens::Fade(p, 3.0f, 2.0f)).AppendInterval(2.0f).SetLoops(-1);
    struct Sample {
        double at;
        float value;
    };
    // One loop lasts 4 s, 2 moving and 2 at rest. At 13.5 s three loops (12 s) are over and 1.5 s
    // of the fourth has run: -3 + 6 * 0.75 = 1.5. If a loop read its start value afresh, it would
    // fade from 3 to 3 and never move again.
    const Sample samples[] = {{1.0, 0.0f}, {2.0, 3.0f},  {3.5, 3.0f}, {5.0, 0.0f},
                              {9.0, 0.0f}, {13.5, 1.5f}, {14.5, 3.0f}};
    double now = 0.0;
    for (const auto& sample : samples) {
        // Plays only the gap since the last sample, so the times in the table must rise.
        Play(sample.at - now);
        now = sample.at;
        EXPECT_NEAR(p.value, sample.value, 1e-3f) << "at " << sample.at;
    }
    EXPECT_TRUE(s.IsActive());
}

TEST_F(TweenTest, YoyoSequencePlaysBackwardsEveryOtherLoop) {
    auto& p = MakeProbe(0.0f);
    // The chest wiggle: rest 2 s, tip to 10 over 0.2 s, endlessly as a yoyo: one tip every 4.4 s.
    Tweens::NewSequence()
        .AppendInterval(2.0f)
        .Append(Tweens::Fade(p, 10.0f, 0.2f))
        .SetLoops(-1, LoopType::Yoyo);
    struct Sample {
        double at;
        float value;
    };
    // Forward for 2.2 s, then backward for 2.2 s. The backward loop begins with the tip, so the
    // value falls at once from 2.2 to 2.4 s and rests until 4.4 s; the next forward loop rests 2 s
    // more and tips from 6.4 to 6.6 s.
    const Sample samples[] = {
        {1.9, 0.0f}, {2.1, 5.0f}, {2.2, 10.0f}, {2.3, 5.0f},  {2.4, 0.0f},  // up, then straight back
        {4.0, 0.0f}, {6.3, 0.0f}, {6.5, 5.0f},  {6.6, 10.0f}, {6.7, 5.0f}, {6.8, 0.0f}, {10.9, 5.0f},
    };
    double now = 0.0;
    for (const auto& sample : samples) {
        Play(sample.at - now, 0.05f);
        now = sample.at;
        EXPECT_NEAR(p.value, sample.value, 1e-3f) << "at " << sample.at;
    }
}

TEST_F(TweenTest, SequencePlacementAppendJoinInsertAndDelays) {
    auto& a = MakeProbe();
    auto& b = MakeProbe();
    auto& c = MakeProbe();
    int done = 0;
    const auto first = Tweens::Fade(a, 1.0f, 1.0f);
    auto s = Tweens::NewSequence()
                 .Append(first)
                 .Join(Tweens::Fade(b, 1.0f, 1.0f).SetDelay(0.5f))  // starts 0.5 s into the sequence
                 .Insert(2.0f, Tweens::Fade(c, 1.0f, 0.5f))
                 .OnComplete([&] { ++done; });
    // The tweens cover 0 to 1, 0.5 to 1.5 and 2 to 2.5 s, and the latest end sets the duration.
    // Nothing moves between 1.5 and 2 s.
    EXPECT_DOUBLE_EQ(s.Duration(), 2.5);
    Play(0.5);
    EXPECT_NEAR(a.value, 0.5f, 1e-4f);
    EXPECT_NEAR(b.value, 0.0f, 1e-4f);
    Play(0.5);
    EXPECT_NEAR(b.value, 0.5f, 1e-4f);
    EXPECT_NEAR(c.value, 0.0f, 1e-4f);
    // Now at 2.25 s, halfway through the inserted fade.
    Play(1.25);
    EXPECT_FLOAT_EQ(b.value, 1.0f);
    EXPECT_NEAR(c.value, 0.5f, 1e-4f);
    Play(0.5);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(first.IsActive());  // its tweens end with it

    auto& d = MakeProbe();
    const auto part = Tweens::Fade(d, 1.0f, 1.0f);
    auto killed = Tweens::NewSequence().Append(part);
    Play(0.5);
    // Killing a sequence kills the tweens inside it and leaves their values where they stood, here
    // at 0.5.
    killed.Kill();
    EXPECT_FALSE(part.IsActive());
    Play(0.5);
    EXPECT_NEAR(d.value, 0.5f, 1e-4f);
}

// The second Scale must take its start when its turn comes. Read at creation the scale would still
// be 1, and the way back would have nothing to do.
TEST_F(TweenTest, PulseThereAndBackInOneSequence) {
    auto& p = MakeProbe();
    p.transform().SetLocalScale(glm::vec3(1.0f));
    Tweens::NewSequence()
        .Append(Tweens::Scale(p, 1.5f, 0.2f).SetEase(Ease::OutBack))
        .Append(Tweens::Scale(p, 1.0f, 0.2f).SetEase(Ease::InOutSine));
    Play(0.2);
    EXPECT_NEAR(p.transform().localScale().x, 1.5f, 1e-4f);
    Play(0.1);
    EXPECT_NEAR(p.transform().localScale().x, 1.25f, 1e-3f);
    Play(0.1);
    EXPECT_FLOAT_EQ(p.transform().localScale().x, 1.0f);
}

TEST_F(TweenTest, NestedLoopsKeepTheirPlaceOverALongRun) {
    auto& p = MakeProbe();
    // A 3-loop yoyo of 0.1 s inside an endless restart sequence of 0.3 s: the value is a pure function
    // of time, so after ten thousand frames it must still sit where that function says.
    Tweens::NewSequence().Append(Tweens::Fade(p, 1.0f, 0.1f).SetLoops(3, LoopType::Yoyo)).SetLoops(-1);
    const float dt = 1.0f / 60.0f;
    double time = 0.0;
    for (int i = 0; i < 10'000; ++i) {
        world.Step(1, dt);
        // Adds up the delta the engine reports, in double, so that the expected clock and the
        // tween see the same steps.
        time += static_cast<double>(Time::deltaTime());
    }
    const double inLoop = std::fmod(time, 0.3);
    // Picks the yoyo pass, 0 to 2. The cap covers a time just short of 0.3 whose division rounds
    // up to 3.
    const int sub = std::min(2, static_cast<int>(inLoop / 0.1));
    const double local = inLoop - sub * 0.1;
    // Even passes rise and odd ones fall: 0.12 s into the loop is 0.02 s into pass 1, so 1 - 0.2 =
    // 0.8. The tolerance below equals a drift of 0.2 ms.
    const double expected = sub % 2 == 0 ? local / 0.1 : 1.0 - local / 0.1;
    EXPECT_NEAR(p.value, expected, 2e-3);
}

TEST_F(TweenTest, RotationTakesTheShorterWayRound) {
    auto& p = MakeProbe();
    p.transform().SetLocalEulerAngles({0.0f, 0.0f, 170.0f});
    Tweens::RotateZ(p, -170.0f, 1.0f);
    Play(0.5);
    const float z = glm::degrees(glm::eulerAngles(p.transform().localRotation()).z);
    // The short way from 170 to -170 is 20 degrees through 180; the long way would be near 0 at
    // this point. The absolute value is taken because 180 and -180 are the same rotation.
    EXPECT_NEAR(std::abs(z), 180.0f, 0.1f);
}

TEST_F(TweenTest, KillByTargetAndCallbacksThatKillTheirOwnTween) {
    auto& p = MakeProbe();
    // Declared ahead of the tween because OnStart captures it by reference. The callback first
    // runs during Play, when the handle has been assigned.
    Tween self;
    int kills = 0;
    self = Tweens::Fade(p, 1.0f, 1.0f).OnStart([&] { self.Kill(); }).OnKill([&] { ++kills; });
    Tweens::Scale(p, 2.0f, 1.0f);
    Play(0.1);
    EXPECT_EQ(kills, 1);
    EXPECT_FLOAT_EQ(p.value, 0.0f);
    // The fade has already ended itself, before writing any value, so the scale is the one tween
    // left to kill.
    EXPECT_EQ(Tweens::Kill(Handle<Object>(&p)), 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
