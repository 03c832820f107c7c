#pragma once
// A state machine that plays animation clips on its object.
//
// AnimatorController: states (each a clip and a speed), the entry state, trigger and boolean
// parameters, and transitions from one state or from any state, taken when all their conditions hold
// (and, with an exit time, when the state reaches that fraction of its clip). A trigger stays set until
// a transition consumes it.
//
// Animator (component): steps once per frame after LateUpdate, in scaled time times `speed`. Events are
// raised in time order and none is skipped, however long the frame: a long frame walks through every
// loop, exit and following state it covers. Each event goes to every component on the animator's object
// that implements AnimationEventReceiver. A handler may deactivate, destroy, re-activate or re-trigger
// its own object: the step then stops (re-activation restarts from the entry state) or takes the new
// trigger into account. Each activation of the object starts again from the entry state with the
// parameters at their defaults.
#include "engine/Animation/AnimationClip.h"
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {

class SceneObject;

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

struct AnimatorCondition {
    enum class Mode { If, IfNot };  // a trigger set or a bool true / a bool false
    std::string parameter;
    Mode mode = Mode::If;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;             // fraction of the clip
    bool canTransitionToSelf = false;  // any-state transitions only
};

class AnimatorController {
public:
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1.0f;
    };
    struct Parameter {
        std::string name;
        bool isTrigger = false;
        bool defaultBool = false;
    };

    // The first state added is the entry state unless SetEntry says otherwise.
    AnimatorController& AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                 float speed = 1.0f);
    AnimatorController& SetEntry(std::string name);
    AnimatorController& AddTrigger(std::string name);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddTransition(AnimatorTransition transition);

    const std::vector<State>& states() const { return _states; }
    const std::vector<Parameter>& parameters() const { return _parameters; }
    const std::vector<AnimatorTransition>& transitions() const { return _transitions; }
    const std::string& entry() const { return _entry; }
    int FindState(std::string_view name) const;

private:
    std::vector<State> _states;
    std::vector<Parameter> _parameters;
    std::vector<AnimatorTransition> _transitions;
    std::string _entry;
};

class Animator : public Component {
public:
    // The parameter id of a name, as SetTrigger(int) and SetBool(int, bool) take it.
    static int StringToHash(std::string_view name);

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return _controller; }

    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool IsTriggerSet(std::string_view name) const;

    float speed = 1.0f;

    // The state playing now ("" without a controller) and its time in seconds.
    const std::string& currentState() const;
    float stateTime() const { return _time; }

    // Advances by `seconds` of scaled time (before `speed`); the animation system calls it.
    void Step(float seconds);
    // Steps every enabled animator by the frame's scaled delta (the frame loop does this).
    static void StepAll(float seconds);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct ParamValue {
        bool isTrigger = false;
        bool value = false;
    };
    void ResetToEntry();
    void Enter(int state);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void Consume(const AnimatorTransition& t);
    const AnimatorTransition* ReadyTransition(bool atExit) const;
    // Raises the events in (from, to] (or [from, to] when `includeStart`); false when the step must stop.
    bool FireEvents(float from, float to, bool includeStart);
    bool StillCurrent(std::uint64_t generation) const;
    void ApplyPose();
    SceneObject* Bound(const std::string& path);

    std::shared_ptr<const AnimatorController> _controller;
    std::unordered_map<int, ParamValue> _params;
    int _state = -1;
    float _time = 0.0f;
    bool _fresh = false;  // events at the state's time 0 still due
    std::uint64_t _generation = 0;
    std::unordered_map<std::string, Handle<SceneObject>> _bindings;
};

}  // namespace Engine
