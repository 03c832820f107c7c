#include "engine/Core/Component.h"

#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"

#include <algorithm>

namespace Engine {
namespace {

// Runs one lifecycle callback; a throw is logged so that one broken component cannot stop the frame.
template <typename F>
void Guarded(const Component& c, const char* phase, F&& f) {
    try {
        f();
    } catch (...) {
        Log::Unhandled(fmt::format("{} of a component on '{}'", phase, c.name()), std::current_exception());
    }
}

}  // namespace

Component::~Component() = default;

Transform& Component::transform() const {
    return _owner->transform();
}
Scene& Component::scene() const {
    return _owner->scene();
}
const std::string& Component::name() const {
    return _owner->name();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled || _destroyed) return;
    _enabled = enabled;
    if (enabled) {
        if (_owner->activeInHierarchy()) {
            DoAwake();
            DoEnable();
        }
    } else {
        DoDisable();
    }
}

void Component::DoAwake() {
    if (std::exchange(_awoken, true)) return;
    Guarded(*this, "Awake", [this] { Awake(); });
}

void Component::DoEnable() {
    if (_onEnableCalled || !_enabled || _destroyed || !_owner->activeInHierarchy()) return;
    _onEnableCalled = true;
    Guarded(*this, "OnEnable", [this] { OnEnable(); });
}

void Component::DoDisable() {
    if (!_onEnableCalled) return;
    _onEnableCalled = false;
    Guarded(*this, "OnDisable", [this] { OnDisable(); });
}

void Component::DoStart() {
    if (std::exchange(_started, true)) return;
    Guarded(*this, "Start", [this] { Start(); });
}

void Component::DoDestroy() {
    if (std::exchange(_destroyed, true)) return;
    if (_owner) _owner->ComponentsChanged();
    DoDisable();
    StopAllRoutines();
    CancelInvoke();
    _invokeLifetime.Cancel();
    if (_awoken) Guarded(*this, "OnDestroy", [this] { OnDestroy(); });
}

Component::Routine Component::BeginRoutine() {
    // Routines that ended or were stopped let go of their sources here, so a component that starts one
    // per hit does not grow without bound.
    std::erase_if(_routines, [](const Routine& r) { return *r.ended || r.source.IsCancellationRequested(); });
    // Hangs off the component's lifetime: flows a routine left running stop with the component too.
    Routine routine{CancellationSource{_routineLifetime.Token()}, std::make_shared<bool>(false)};
    _routines.push_back(routine);
    return routine;
}

Task<> Component::Track(Task<> routine, std::shared_ptr<bool> ended) {
    // Marks the end however the routine ends: done, failed or cancelled.
    struct Mark {
        std::shared_ptr<bool> ended;
        ~Mark() { *ended = true; }
    } mark{std::move(ended)};
    co_await routine;
}

void Component::StopAllRoutines() {
    for (auto& r : _routines) r.source.Cancel();
    _routines.clear();
    _routineLifetime.Cancel();
    // A destroyed component keeps the cancelled one: anything started on it stops at its first wait.
    if (!_destroyed) _routineLifetime = CancellationSource{};
}

CancellationToken Component::RoutineToken() {
    return _routineLifetime.Token();
}

std::size_t Component::RunningRoutineCount() const {
    return std::count_if(_routines.begin(), _routines.end(),
                         [](const Routine& r) { return !*r.ended && !r.source.IsCancellationRequested(); });
}

void Component::AddInvoke(std::string key, std::function<void()> call, float delay, float repeat) {
    // Each invoke is a small routine that survives deactivation but skips its call while inactive.
    Handle<Component> self(this);
    auto run = [](Handle<Component> self, std::function<void()> call, float delay, float repeat,
                  CancellationToken lifetime, std::shared_ptr<bool> over) -> Task<> {
        co_await Delay(delay, lifetime);
        while (!*over && self) {
            if (self->isActiveAndEnabled()) call();
            if (repeat <= 0.0f) break;
            co_await Delay(repeat, lifetime);
        }
        *over = true;
    };
    std::erase_if(_invokes, [](const InvokeEntry& e) { return *e.over; });
    auto over = std::make_shared<bool>(false);
    _invokes.push_back({std::move(key), over});
    detail::AmbientTokenScope scope(_invokeLifetime.Token());
    run(self, std::move(call), delay, repeat, _invokeLifetime.Token(), over).Forget();
}

void Component::CancelInvokeKey(const std::string& key) {
    std::erase_if(_invokes, [&](const InvokeEntry& e) {
        if (e.key != key) return false;
        *e.over = true;
        return true;
    });
}

bool Component::IsInvokingKey(const std::string& key) const {
    for (const auto& e : _invokes) {
        if (e.key == key && !*e.over) return true;
    }
    return false;
}

void Component::CancelInvoke() {
    for (auto& e : _invokes) *e.over = true;
    _invokes.clear();
}

}  // namespace Engine
