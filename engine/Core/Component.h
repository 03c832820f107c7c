#pragma once
// Behaviour attached to a scene object. The engine calls, in this order:
//   Awake      once, when the component first exists on an active object
//   OnEnable   each time it becomes enabled on an active object
//   Start      once, before its first Update
//   Update / LateUpdate   each frame while enabled on an active object
//   OnDisable  each time it stops being enabled and active (also before destruction)
//   OnDestroy  once, when destroyed (only if Awake ran)
// and OnApplicationPause(bool) when the operating system pauses or resumes the app. Destruction is
// deferred to the end of the frame.
#include "engine/Core/Assert.h"
#include "engine/Core/Handle.h"
#include "engine/Core/Task.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine {

class SceneObject;
class Transform;
class Scene;

// Stops one routine started by Component::StartRoutine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(CancellationSource source) : _source(std::move(source)), _valid(true) {}
    void Stop() {
        if (_valid) _source.Cancel();
    }
    bool IsStopped() const { return !_valid || _source.IsCancellationRequested(); }

private:
    CancellationSource _source;
    bool _valid = false;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& sceneObject() const { return *_owner; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return _onEnableCalled; }

    // Starts a component routine (see Task.h): `routine(self, args...)` with `self` a handle of this
    // component. It runs to its first wait at once, and its waits are cancelled when the routine is
    // stopped, the component destroyed or its object deactivated.
    template <typename Self, typename... Params, typename... Args>
    RoutineHandle StartRoutine(Task<> (*routine)(Handle<Self>, Params...), Args&&... args) {
        static_assert(std::is_base_of_v<Component, Self>, "a routine's first parameter is its component");
        auto* self = dynamic_cast<Self*>(this);
        if (!Assert(self != nullptr, "a routine was started on a component of another type")) return {};
        const Routine started = BeginRoutine();
        detail::AmbientTokenScope scope(started.source.Token());
        Track(routine(Handle<Self>(self), std::forward<Args>(args)...), started.ended).Forget();
        return RoutineHandle(started.source);
    }
    void StopAllRoutines();
    // The token that ends with this component's routines (for waits started outside a routine).
    CancellationToken RoutineToken();
    std::size_t RunningRoutineCount() const;

    // Delayed and repeating calls of this component's own method, in scaled time. A call is dropped when
    // the component is destroyed; it does not run while the component is inactive.
    template <typename T>
    void Invoke(void (T::*method)(), float delaySeconds) {
        AddInvoke(
            MethodKey(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delaySeconds, -1.0f);
    }
    template <typename T>
    void InvokeRepeating(void (T::*method)(), float delaySeconds, float repeatSeconds) {
        AddInvoke(
            MethodKey(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delaySeconds,
            repeatSeconds);
    }
    template <typename T>
    void CancelInvoke(void (T::*method)()) {
        CancelInvokeKey(MethodKey(method));
    }
    template <typename T>
    bool IsInvoking(void (T::*method)()) const {
        return IsInvokingKey(MethodKey(method));
    }
    void CancelInvoke();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

public:
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class SceneObject;
    friend class Scene;

    template <typename M>
    static std::string MethodKey(M method) {
        std::string key(sizeof(M), '\0');
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }
    void AddInvoke(std::string key, std::function<void()> call, float delay, float repeat);
    void CancelInvokeKey(const std::string& key);
    bool IsInvokingKey(const std::string& key) const;

    // Lifecycle steps, called by SceneObject and Scene.
    void DoAwake();
    void DoEnable();
    void DoDisable();
    void DoStart();
    void DoDestroy();

    SceneObject* _owner = nullptr;  // the owner outlives its components
    bool _enabled = true;
    bool _awoken = false;
    bool _onEnableCalled = false;
    bool _started = false;
    bool _destroyPending = false;
    bool _destroyed = false;
    struct Routine {
        CancellationSource source;
        std::shared_ptr<bool> ended;
    };
    Routine BeginRoutine();
    static Task<> Track(Task<> routine, std::shared_ptr<bool> ended);
    std::vector<Routine> _routines;
    CancellationSource _routineLifetime;
    struct InvokeEntry {
        std::string key;
        std::shared_ptr<bool> over;  // cancelled or finished
    };
    std::vector<InvokeEntry> _invokes;
    CancellationSource _invokeLifetime;
};

}  // namespace Engine
