/*
 * Advances clip-playing state machines. Each Step spends the frame's time piece by piece, up to
 * the next exit or clip end, raises the events passed on the way and writes the pose once at the
 * end. Enabling an Animator lists it in a registry that the frame hook walks through StepAll;
 * disabling takes it off. Receivers may change the animator in the middle of a step, so
 * _generation marks every restart and StillCurrent tells Step when to give up. An Animator only
 * reads its controller; parameters, state and time are its own, and ResetToEntry rebuilds them
 * together.
 */
#include "engine/Animation/Animator.h"

#include "engine/Core/FrameSystem.h"

#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Time.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Engine {
namespace {

struct Registry {
    // Handles rather than raw pointers, so an animator destroyed while listed tests as null.
    std::vector<Handle<Animator>> live;
};

Registry& TheRegistry() {
    static Registry r;
    return r;
}

void EnsureHooked() {
    static FrameSystem system({.name = "Animator",
                               .phase = FramePhase::Animator,
                               .step = [] { Animator::StepAll(Time::deltaTime()); },
                               .reset = [] { TheRegistry().live.clear(); }});
    system.Ensure();
}

constexpr float Inf = std::numeric_limits<float>::infinity();

}  // namespace

// ---- AnimatorController ----

AnimatorController& AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                                 float speed) {
    // Must come before the move below, which leaves name unspecified. An entry already given
    // through SetEntry is kept.
    if (_entry.empty()) _entry = name;
    _states.push_back({std::move(name), std::move(clip), speed});
    return *this;
}
AnimatorController& AnimatorController::SetEntry(std::string name) {
    _entry = std::move(name);
    return *this;
}
AnimatorController& AnimatorController::AddTrigger(std::string name) {
    _parameters.push_back({std::move(name), true, false});
    return *this;
}
AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
    _parameters.push_back({std::move(name), false, defaultValue});
    return *this;
}
AnimatorController& AnimatorController::AddTransition(AnimatorTransition transition) {
    _transitions.push_back(std::move(transition));
    return *this;
}
// Linear search; with duplicate names the first one added wins, and -1 means there is none.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// ---- Animator ----

int Animator::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    // Read as unsigned char so that bytes above 127 are not sign-extended before the xor. The
    // product wraps modulo 2^32, and the final cast may give a negative id.
    for (const unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    // Cached children are looked up afresh for the new controller's curves.
    _bindings.clear();
    ResetToEntry();
}

void Animator::Awake() {
    ResetToEntry();
}

void Animator::OnEnable() {
    ResetToEntry();
    EnsureHooked();
    TheRegistry().live.emplace_back(this);
}

void Animator::OnDisable() {
    auto& live = TheRegistry().live;
    // Also sweeps out entries whose animator is already gone.
    std::erase_if(live, [this](const Handle<Animator>& h) { return !h || h.Get() == this; });
}

void Animator::ResetToEntry() {
    // Tells a Step that is still on the call stack, with a handler running, that its state and
    // time are no longer its own.
    ++_generation;
    _params.clear();
    _state = -1;
    _time = 0.0f;
    _fresh = false;
    if (!_controller) return;
    for (const auto& p : _controller->parameters())
        _params[StringToHash(p.name)] = {p.isTrigger, p.defaultBool};
    // Without a matching entry state _state stays -1, and Step and ApplyPose do nothing.
    const int entry = _controller->FindState(_controller->entry());
    if (entry >= 0) Enter(entry);
}

void Animator::Enter(int state) {
    _state = state;
    _time = 0.0f;
    // Lets Step raise the events at time 0, which its half-open range (time, stop] would otherwise
    // leave out.
    _fresh = true;
}

const std::string& Animator::currentState() const {
    static const std::string none;
    if (!_controller || _state < 0) return none;
    return _controller->states()[static_cast<std::size_t>(_state)].name;
}

void Animator::SetTrigger(int id) {
    auto it = _params.find(id);
    if (it == _params.end() || !it->second.isTrigger) {
        Log::Warning("Animator on '{}': no trigger with id {}", name(), id);
        return;
    }
    it->second.value = true;
}

void Animator::ResetTrigger(int id) {
    if (auto it = _params.find(id); it != _params.end() && it->second.isTrigger) it->second.value = false;
}

void Animator::SetBool(int id, bool value) {
    auto it = _params.find(id);
    if (it == _params.end() || it->second.isTrigger) {
        Log::Warning("Animator on '{}': no bool with id {}", name(), id);
        return;
    }
    it->second.value = value;
}

bool Animator::GetBool(int id) const {
    auto it = _params.find(id);
    return it != _params.end() && !it->second.isTrigger && it->second.value;
}

bool Animator::IsTriggerSet(std::string_view parameter) const {
    auto it = _params.find(StringToHash(parameter));
    return it != _params.end() && it->second.isTrigger && it->second.value;
}

// An empty condition list holds. An unknown parameter fails in both modes, so IfNot on a missing
// name is false too. Triggers are only read here; Consume clears them once the transition is
// chosen.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        auto it = _params.find(StringToHash(c.parameter));
        if (it == _params.end()) return false;
        const bool on = it->second.value;
        if (c.mode == AnimatorCondition::Mode::If ? !on : on) return false;
    }
    return true;
}

void Animator::Consume(const AnimatorTransition& t) {
    for (const auto& c : t.conditions) {
        auto it = _params.find(StringToHash(c.parameter));
        if (it != _params.end() && it->second.isTrigger) it->second.value = false;
    }
}

// The first transition that may be taken now: any-state ones first, then the current state's, in the
// order they were added. With `atExit`, only those with an exit time.
const AnimatorTransition* Animator::ReadyTransition(bool atExit) const {
    const auto& current = currentState();
    // Pass 0 looks at any-state transitions and pass 1 at those of the current state, so an
    // any-state one wins even if it was added later.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& t : _controller->transitions()) {
            const bool any = t.from.empty();
            if ((pass == 0) != any) continue;
            if (!any && t.from != current) continue;
            if (any && t.to == current && !t.canTransitionToSelf) continue;
            if (t.hasExitTime != atExit) continue;
            if (_controller->FindState(t.to) < 0) continue;
            if (ConditionsHold(t)) return &t;
        }
    }
    return nullptr;
}

// The generation is needed besides the enabled check: a handler that deactivates and re-activates
// the object leaves it enabled, yet restarted from the entry state.
bool Animator::StillCurrent(std::uint64_t generation) const {
    return generation == _generation && isActiveAndEnabled() && !sceneObject().IsDestroyPending();
}

void Animator::Step(float seconds) {
    if (!_controller || _state < 0 || !isActiveAndEnabled()) return;
    const auto controller = _controller;  // a handler may replace it
    const auto generation = _generation;
    // Negative time or speed counts as zero. A zero step still takes ready transitions and applies
    // the pose.
    float remaining = std::max(0.0f, seconds * std::max(speed, 0.0f));

    // Which parameters a handler changed is seen by comparing them before and after.
    auto snapshot = [this] {
        // The order of the pairs is stable between two calls because parameters are inserted only
        // by ResetToEntry, and Step returns on the changed generation before comparing.
        std::vector<std::pair<int, bool>> v;
        v.reserve(_params.size());
        for (const auto& [id, p] : _params) v.emplace_back(id, p.value);
        return v;
    };

    // The bound ends a cycle of transitions that take no time, such as two states with
    // unconditional transitions to each other.
    for (int guard = 0; guard < 100000; ++guard) {
        if (const auto* t = ReadyTransition(false)) {
            Consume(*t);
            Enter(controller->FindState(t->to));
            continue;
        }
        const auto& state = controller->states()[static_cast<std::size_t>(_state)];
        const auto clip = state.clip;
        const float length = clip ? clip->length() : 0.0f;
        const float rate = std::max(state.speed, 0.0f);

        // The next point where something happens: the end of the window, an exit, the clip's end.
        float exitAt = Inf;
        const AnimatorTransition* exit = nullptr;
        for (const auto& t : controller->transitions()) {
            if (!t.hasExitTime) continue;
            const bool any = t.from.empty();
            if (!any && t.from != state.name) continue;
            if (any && t.to == state.name && !t.canTransitionToSelf) continue;
            if (controller->FindState(t.to) < 0 || !ConditionsHold(t)) continue;
            // For a 2 s clip that does not loop, exitTime 0.75 gives 1.5 s and exitTime 1.5 is
            // held to 2 s. Without a clip the length is 0, so the exit is due at once.
            float at = std::max(0.0f, t.exitTime) * length;
            if (!clip || !clip->loop()) at = std::min(at, length);
            if (at + 1e-6f < _time) continue;  // passed in this loop; the next loop meets it again
            // Strictly earlier, so of two exits at the same time the first added is taken.
            if (at < exitAt) {
                exitAt = at;
                exit = &t;
            }
        }
        // remaining is in seconds before the state's speed, _time in clip seconds: 0.5 s left at
        // rate 2 covers 1 s of clip.
        const float window = (rate > 0.0f && length > 0.0f) ? remaining * rate : 0.0f;
        float stop = std::min({_time + window, exitAt, length});
        // An exit within the tolerance above may lie a hair before _time; time must not run
        // backwards.
        if (stop < _time) stop = _time;

        // Events in (time, stop], and those at time 0 of a state just entered.
        bool changed = false;
        if (clip) {
            const auto before = snapshot();
            for (const auto& e : clip->events()) {
                const bool due = (_fresh && e.time <= _time) || (e.time > _time && e.time <= stop);
                if (!due) continue;
                // A changed parameter stops the walk at this moment. If an event at 0.4 s sets a
                // trigger, another at 0.4 s still fires, but one at 0.6 s waits until the
                // transitions have been checked again.
                if (changed && e.time > _time) break;  // events sharing the time still fire
                if (e.time > _time) {
                    // Moves the clock to the event before raising it, so stateTime() is right in
                    // the handler. From 0.2 to 0.6 s at rate 2 costs 0.2 s of remaining.
                    remaining -= rate > 0.0f ? (e.time - _time) / rate : 0.0f;
                    _time = e.time;
                }
                const AnimationEvent copy = e;
                const auto receivers = sceneObject().GetComponents<AnimationEventReceiver>();
                // Handles, because one receiver may destroy another before its turn.
                std::vector<Handle<Component>> targets;
                for (auto* r : receivers) targets.emplace_back(dynamic_cast<Component*>(r));
                for (auto& h : targets) {
                    if (!h || !StillCurrent(generation)) break;
                    if (auto* r = dynamic_cast<AnimationEventReceiver*>(h.Get())) {
                        // A throwing receiver is logged and the next ones still get the event.
                        try {
                            r->OnAnimationEvent(copy);
                        } catch (...) {
                            Log::Unhandled("animation event " + copy.stringParameter,
                                           std::current_exception());
                        }
                    }
                }
                if (!StillCurrent(generation)) return;
                if (snapshot() != before) changed = true;
            }
        }
        // Cleared before the loop restarts, or the events at time 0 would fire twice.
        _fresh = false;
        if (changed) continue;  // the new parameters may start a transition from here

        // Pays only for the stretch after the last event, since each event has already paid its
        // own way.
        remaining -= rate > 0.0f ? (stop - _time) / rate : 0.0f;
        _time = stop;
        if (exit && _time >= exitAt) {
            Consume(*exit);
            Enter(controller->FindState(exit->to));
            continue;
        }
        // Events at the clip's end have fired by now; wrapping to 0 makes those at the start due
        // again. When the time runs out exactly at the end, the clip rests there and wraps in a
        // later step.
        if (length > 0.0f && _time >= length && clip && clip->loop() && rate > 0.0f && remaining > 1e-7f) {
            _time = 0.0f;
            _fresh = true;
            continue;
        }
        break;
    }
    // Only the final state and time reach the transforms; states passed through within the step
    // leave no pose.
    if (StillCurrent(generation)) ApplyPose();
}

SceneObject* Animator::Bound(const std::string& path) {
    if (path.empty()) return &sceneObject();
    auto it = _bindings.find(path);
    // A child that was not found is cached as null and searched for again at each use, so one
    // added later is picked up.
    if (it != _bindings.end() && it->second) return it->second.Get();
    SceneObject* found = sceneObject().FindChild(path);
    _bindings[path] = found;
    return found;
}

void Animator::ApplyPose() {
    if (!_controller || _state < 0) return;
    const auto& clip = _controller->states()[static_cast<std::size_t>(_state)].clip;
    if (!clip) return;
    for (const auto& curve : clip->curves()) {
        auto* target = Bound(curve.path);
        // A curve whose child is missing is skipped; the others still apply.
        if (!target) continue;
        const auto v = curve.Evaluate(_time);
        auto& tr = target->transform();
        switch (curve.property) {
            case AnimatedProperty::LocalPosition:
                tr.SetLocalPosition(v);
                break;
            case AnimatedProperty::LocalEulerAngles:
                tr.SetLocalEulerAngles(v);
                break;
            case AnimatedProperty::LocalScale:
                tr.SetLocalScale(v);
                break;
        }
    }
}

void Animator::StepAll(float seconds) {
    // A copy, because handlers may enable or disable animators and so change the list during the
    // walk. One enabled now is first stepped in the next pass.
    const auto snapshot = TheRegistry().live;
    for (const auto& h : snapshot) {
        if (h) h->Step(seconds);
    }
}

}  // namespace Engine
