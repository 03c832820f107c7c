/*
 * Runs timed value changes and sequences of them. The factories in Tweens build a core, Register
 * puts it on the manager's list, and the frame system calls Update, which advances the cores that
 * stand on their own. Advance waits out the delay, starts the core, applies the state through Goto
 * and fires the callbacks at the end. A sequence moves its tweens itself, so a placed tween leaves
 * the list. Delay, loops and placement must be set before the start.
 */
#include "engine/Tween/Tween.h"

#include "engine/Core/FrameSystem.h"

#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Core/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Engine {
namespace detail {

namespace {
constexpr double Infinity = std::numeric_limits<double>::infinity();

// A callback that throws is logged and the tween carries on, so it cannot stop the other tweens in
// the pass.
void Call(const std::function<void()>& f, const char* what) {
    if (!f) return;
    try {
        f();
    } catch (...) {
        Log::Unhandled(what, std::current_exception());
    }
}
}  // namespace

// State and life cycle common to single tweens and sequences. Subclasses supply the length of one
// loop and the state at a given time; the base turns delay, loops and kills into such times.
class TweenCore {
public:
    virtual ~TweenCore() = default;

    float delay = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Linear;
    float overshoot = Eases::DefaultOvershoot;
    float period = 0.0f;
    std::function<void()> onStart, onComplete, onKill;
    Handle<Object> target;
    // Tells a tween that never had a target, which may run on, from one whose target is gone,
    // which must die.
    bool hasTarget = false;

    bool killed = false;
    bool started = false;
    bool completed = false;
    bool inSequence = false;
    double elapsed = 0.0;  // root tweens: since creation, delay included

    virtual double LoopDuration() const = 0;
    // The delay is left out. Zero loops count as one and a negative number never ends: 0.5 s with
    // 3 loops gives 1.5, with -1 infinity.
    double FullDuration() const {
        if (loops < 0) return Infinity;
        return LoopDuration() * std::max(loops, 1);
    }
    virtual bool TargetsAlive() const { return !hasTarget || static_cast<bool>(target); }
    virtual void Startup() {}
    // Applies the state `t` seconds after the start (the delay excluded), t in [0, FullDuration].
    virtual void Goto(double t) = 0;

    void Start() {
        if (started) return;
        // Set before the callback so that a nested Start returns at once. Startup comes after it,
        // so a value changed in onStart is the one the tween starts from.
        started = true;
        Call(onStart, "tween OnStart");
        Startup();
    }

    void KillNow(bool complete) {
        if (killed) return;
        // Completing jumps to the end state, starting the tween first if it never ran. An endless
        // tween has no end state and stays where it is, but still reports completion.
        if (complete && !completed) {
            const double full = FullDuration();
            if (std::isfinite(full)) {
                Start();
                Goto(full);
            }
            completed = true;
            Call(onComplete, "tween OnComplete");
        }
        killed = true;
        KillParts();
        Call(onKill, "tween OnKill");
    }

    void KillSilently() {
        killed = true;
        // The callbacks are dropped unrun, because what they captured may be gone together with
        // the target.
        onStart = onComplete = onKill = {};
        KillParts();
    }
    // A sequence's tweens die with it, so that none of them still answers IsActive.
    virtual void KillParts() {}

    // Root update.
    void Advance(double dt) {
        if (killed) return;
        if (!TargetsAlive()) {
            KillSilently();
            return;
        }
        elapsed += dt;
        if (elapsed < delay) return;
        Start();
        if (killed) return;
        // Time beyond the delay is kept: with a delay of 0.5 and steps of 0.2, the third step
        // starts the tween at t = 0.1.
        const double t = elapsed - delay;
        const double full = FullDuration();
        const bool done = t >= full;
        Goto(std::min(t, full));
        if (done && !killed) {
            completed = true;
            Call(onComplete, "tween OnComplete");
            KillNow(false);
        }
    }

    // Where a time falls: the loop index and the position within one loop, played forward or back.
    struct Place {
        long long loop;
        double position;
    };
    // With d = 2 and 3 loops, t = 2.5 is loop 1 at 0.5, or at 1.5 when Yoyo plays it backward. At
    // t = 6 the answer is loop 2 at 2, not loop 3 at 0, so a finished tween rests on the end of
    // its last loop.
    Place Locate(double t) const {
        const double d = LoopDuration();
        const double full = FullDuration();
        long long loop;
        double local;
        if (d <= 0.0) {
            loop = std::max(loops, 1) - 1;
            local = 0.0;
        } else if (t >= full) {
            loop = std::max(loops, 1) - 1;
            local = d;
        } else {
            loop = static_cast<long long>(std::floor(t / d));
            local = t - static_cast<double>(loop) * d;
        }
        const bool backward = loopType == LoopType::Yoyo && (loop % 2) == 1;
        return {loop, backward ? d - local : local};
    }
};

namespace {

// Moves one value from start to end. The getter is read in Startup, not on creation, so a delayed
// tween sets off from the value of that moment; without a getter it starts from T{}.
template <typename T>
class Tweener final : public TweenCore {
public:
    std::function<T()> get;
    std::function<void(T)> set;
    std::function<void(T&, T&)> adjust;  // fixes start and end once the start is read
    T start{};
    T end{};
    T endGiven{};
    float duration = 0.0f;

    double LoopDuration() const override { return std::max(duration, 0.0f); }

    void Startup() override {
        start = get ? get() : T{};
        end = endGiven;
        if (adjust) adjust(start, end);
    }

    void Goto(double t) override {
        if (!set) return;
        // There is no duration to divide by, so the final state is set directly: an even number of
        // Yoyo loops finishes back at the start, anything else at the end.
        if (duration <= 0.0f) {
            const bool backward = loopType == LoopType::Yoyo && loops >= 0 && (std::max(loops, 1) % 2) == 0;
            set(backward ? start : end);
            return;
        }
        const auto place = Locate(t);
        const float x = static_cast<float>(place.position / duration);
        const float e = Eases::Evaluate(ease, x, overshoot, period);
        set(start + (end - start) * e);
    }
};

}  // namespace

// Plays tweens at fixed positions on its own time line. Goto splits a move in time into passes
// that each run one way within one loop, and Pass hands them to the items they touch.
class SequenceCore final : public TweenCore {
public:
    struct Item {
        double position;  // where it was placed
        std::shared_ptr<TweenCore> tween;
        double Begin() const { return position + tween->delay; }
        double End() const { return Begin() + tween->FullDuration(); }
    };
    std::vector<Item> items;  // ordered by Begin(), placement order among equals
    double tail = 0.0;
    double lastAppend = 0.0;
    // Negative until the first Goto, which then plays from 0.
    double lastT = -1.0;

    double LoopDuration() const override { return tail; }

    void KillParts() override {
        for (auto& item : items) item.tween->KillSilently();
    }

    // Alive while any of its tweens may still change something.
    bool TargetsAlive() const override {
        if (hasTarget) return static_cast<bool>(target);
        for (const auto& item : items) {
            if (item.tween->TargetsAlive()) return true;
        }
        // A sequence made only of intervals counts as alive, so it still runs to its callbacks.
        return items.empty();
    }

    bool Place(double at, const Tween& tween) {
        const auto& core = tween.core();
        if (!core || core.get() == this) return false;
        if (started || core->started || core->inSequence || core->killed) {
            Log::Warning("Tween: a tween that has started, or is in a sequence already, cannot be placed");
            return false;
        }
        // From here on the tween's delay and loops are frozen, since the order of items and tail
        // are computed from them, and Update leaves it to the sequence.
        core->inSequence = true;
        Item item{at, core};
        const auto it =
            std::upper_bound(items.begin(), items.end(), item.Begin(),
                             [](double begin, const Item& other) { return begin < other.Begin(); });
        items.insert(it, item);
        tail = std::max(tail, item.End());
        return true;
    }

    void GotoItem(Item& item, double local, bool forward) {
        auto& tw = *item.tween;
        if (tw.killed) return;
        if (!tw.TargetsAlive()) {
            tw.KillSilently();
            return;
        }
        if (!tw.started) {
            // An item that has not started has changed nothing, so there is nothing to rewind.
            if (!forward) return;
            tw.Start();
        }
        const double full = tw.FullDuration();
        const double clamped = std::clamp(local, 0.0, full);
        tw.Goto(clamped);
        // The flag keeps onComplete from firing again while the item rests on its end; moving back
        // below the end clears it, so the next loop can fire it again.
        if (forward && clamped >= full && !tw.completed) {
            tw.completed = true;
            Call(tw.onComplete, "tween OnComplete");
        } else if (!forward && clamped < full) {
            tw.completed = false;
        }
    }

    // Moves the items touched by the stretch, both ends included. From 0.9 to 1.2, an item over
    // 0..1 is clamped to its end and completes, and one over 1..2 reaches 0.2. Going back takes
    // the items in reverse, so where several change the same value the earliest has the last word.
    void Pass(double from, double to) {
        if (to >= from) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                auto& item = items[i];
                if (item.Begin() <= to && item.End() >= from) GotoItem(item, to - item.Begin(), true);
            }
        } else {
            for (std::size_t i = items.size(); i-- > 0;) {
                auto& item = items[i];
                if (item.Begin() <= from && item.End() >= to) GotoItem(item, to - item.Begin(), false);
            }
        }
    }

    void Goto(double t) override {
        const double d = LoopDuration();
        if (d <= 0.0) {
            Pass(0.0, 0.0);
            lastT = t;
            return;
        }
        const auto prev = lastT < 0.0 ? TweenCore::Place{0, 0.0} : Locate(lastT);
        const auto next = Locate(t);
        auto forwardLoop = [this](long long loop) { return !(loopType == LoopType::Yoyo && loop % 2 == 1); };
        if (next.loop == prev.loop) {
            Pass(prev.position, next.position);
        } else {
            // Crossing a loop border first finishes the old loop. With d = 1 and Restart, 0.9 to
            // 1.1 becomes the passes 0.9 to 1, 1 to 0 and 0 to 0.1; with Yoyo, 0.9 to 1 and 1 to
            // 0.9.
            Pass(prev.position, forwardLoop(prev.loop) ? d : 0.0);
            // A frame never spans more than a couple of loops in practice; the middle ones only need
            // their end state, which the last full pass leaves.
            long long loop = std::max(prev.loop + 1, next.loop - 2);
            for (; loop < next.loop; ++loop) {
                if (loopType == LoopType::Restart) {
                    Pass(d, 0.0);
                    Pass(0.0, d);
                } else {
                    Pass(forwardLoop(loop) ? 0.0 : d, forwardLoop(loop) ? d : 0.0);
                }
            }
            if (loopType == LoopType::Restart) {
                Pass(d, 0.0);
                Pass(0.0, next.position);
            } else {
                Pass(forwardLoop(next.loop) ? 0.0 : d, next.position);
            }
        }
        lastT = t;
    }
};

}  // namespace detail

namespace {

struct Manager {
    std::vector<std::shared_ptr<detail::TweenCore>> tweens;
};

Manager& TheManager() {
    static Manager m;
    return m;
}

void EnsureHooked() {
    static FrameSystem system({.name = "Tweens",
                               .phase = FramePhase::Tweens,
                               .step = [] { Tweens::Update(Time::deltaTime()); },
                               .reset =
                                   [] {
                                       auto& m = TheManager();
                                       for (auto& t : m.tweens) t->KillSilently();
                                       m.tweens.clear();
                                   }});
    system.Ensure();
}

template <typename C>
std::shared_ptr<C> Register(std::shared_ptr<C> core) {
    // A tween made while the frame loop tears down never runs: its captures may not outlive the scene.
    if (auto* runtime = Runtime::Current(); runtime && runtime->isShutDown()) {
        core->killed = true;
        return core;
    }
    EnsureHooked();
    TheManager().tweens.push_back(core);
    return core;
}

template <typename T>
Tween MakeTweener(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    auto core = std::make_shared<detail::Tweener<T>>();
    core->get = std::move(get);
    core->set = std::move(set);
    core->endGiven = end;
    core->duration = duration;
    return Tween(Register(std::move(core)));
}

}  // namespace

bool Tween::IsActive() const {
    return _core && !_core->killed;
}
bool Tween::IsComplete() const {
    return _core && _core->completed;
}
bool Tween::IsPlaying() const {
    return _core && !_core->killed && _core->started;
}

void Tween::Kill(bool complete) {
    if (_core) _core->KillNow(complete);
}

Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
    if (_core) {
        _core->ease = ease;
        _core->overshoot = overshoot;
        _core->period = period;
    }
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (_core && !_core->started && !_core->inSequence) _core->delay = std::max(seconds, 0.0f);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (_core && !_core->started && !_core->inSequence) {
        _core->loops = loops < 0 ? -1 : std::max(loops, 1);
        _core->loopType = type;
    }
    return *this;
}
Tween& Tween::SetTarget(Handle<Object> target) {
    if (_core) {
        _core->target = target;
        _core->hasTarget = true;
    }
    return *this;
}
Tween& Tween::OnStart(std::function<void()> callback) {
    if (_core) _core->onStart = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (_core) _core->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    if (_core) _core->onKill = std::move(callback);
    return *this;
}
double Tween::Duration(bool includeLoops) const {
    if (!_core) return 0.0;
    return includeLoops ? _core->FullDuration() : _core->LoopDuration();
}
double Tween::Elapsed() const {
    if (!_core) return 0.0;
    return std::max(0.0, _core->elapsed - _core->delay);
}

// Null for a plain tween or an empty handle, which makes the building calls below do nothing.
static detail::SequenceCore* AsSequence(const std::shared_ptr<detail::TweenCore>& core) {
    return dynamic_cast<detail::SequenceCore*>(core.get());
}

Sequence& Sequence::Append(const Tween& tween) {
    if (auto* s = AsSequence(_core)) {
        // Read before Place moves tail. After appending 1 s and joining 2 s, tail is 2, so the
        // next Append starts at 2.
        const double at = s->tail;
        if (s->Place(at, tween)) s->lastAppend = at;
    }
    return *this;
}
Sequence& Sequence::Join(const Tween& tween) {
    if (auto* s = AsSequence(_core)) s->Place(s->lastAppend, tween);
    return *this;
}
Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    if (auto* s = AsSequence(_core)) s->Place(std::max(0.0f, atSeconds), tween);
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    // lastAppend stays, so a Join after an interval still starts with the last appended tween.
    if (auto* s = AsSequence(_core); s && !s->started) s->tail += std::max(0.0f, seconds);
    return *this;
}

namespace Tweens {

// The sequence is on the list while still empty, so it must be filled before the next Update: with
// a length of 0 it would complete and die there.
Sequence NewSequence() {
    return Sequence(Register(std::make_shared<detail::SequenceCore>()));
}

Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return MakeTweener<float>(std::move(get), std::move(set), end, duration);
}
Tween To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 end, float duration) {
    return MakeTweener<glm::vec2>(std::move(get), std::move(set), end, duration);
}
Tween To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 end, float duration) {
    return MakeTweener<glm::vec3>(std::move(get), std::move(set), end, duration);
}
Tween ToAngle(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    auto tween = MakeTweener<float>(std::move(get), std::move(set), end, duration);
    static_cast<detail::Tweener<float>*>(tween.core().get())->adjust = [](float& start, float& stop) {
        // Takes the shorter way round: from 350 to 10 the difference -340 becomes 20, and the
        // tween runs to 370.
        float delta = std::fmod(stop - start, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        if (delta < -180.0f) delta += 360.0f;
        stop = start + delta;
    };
    return tween;
}

int Kill(const Handle<Object>& target, bool complete) {
    int count = 0;
    // Callbacks run by KillNow may add tweens, so the loop walks a copy, which also keeps each
    // core alive.
    const auto snapshot = TheManager().tweens;
    for (const auto& t : snapshot) {
        if (!t->killed && !t->inSequence && t->hasTarget && t->target == target) {
            t->KillNow(complete);
            ++count;
        }
    }
    return count;
}

void KillAll(bool complete) {
    const auto snapshot = TheManager().tweens;
    for (const auto& t : snapshot) {
        if (!t->inSequence) t->KillNow(complete);
    }
}

int ActiveCount() {
    int n = 0;
    for (const auto& t : TheManager().tweens) n += (!t->killed && !t->inSequence) ? 1 : 0;
    return n;
}

void Update(float seconds) {
    auto& m = TheManager();
    // Tweens made during the pass wait for the next one; the list is only read by index here.
    const std::size_t count = m.tweens.size();
    for (std::size_t i = 0; i < count && i < m.tweens.size(); ++i) {
        auto core = m.tweens[i];  // a callback may grow the list
        if (!core->inSequence) core->Advance(seconds);
    }
    // Removal waits until the loop is over, so indices stay valid while callbacks run.
    std::erase_if(m.tweens, [](const auto& t) { return t->killed || t->inSequence; });
}

}  // namespace Tweens
}  // namespace Engine
