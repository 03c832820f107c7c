#pragma once
// The scene: the tree of scene objects, the update order of their components, deferred destruction and
// searches. One scene is active at a time (Scene::Active()); the frame loop drives it.
#include "engine/Core/SceneObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Scene {
public:
    Scene();
    ~Scene();  // tears the whole tree down: OnDisable and OnDestroy for everything
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Active() { return _active; }
    // Changes whenever a component joins or leaves the scene: what caches a search keeps it.
    std::uint64_t componentRevision() const { return _componentRevision; }

    // A new active object at the root or under `parent`.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);

    // Deferred to the end of the frame (FlushDestroyed). Destroying twice is harmless.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // Runs pending destructions now (the frame loop calls it last each frame).
    void FlushDestroyed();
    // Destroys every object now (teardown).
    void Clear();

    // Frame phases, called by the frame loop.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void SendApplicationPause(bool paused);

    std::size_t rootCount() const { return _roots.size(); }
    // An index past the end breaks a contract and throws ContractViolation.
    SceneObject& root(std::size_t i) const { return *detail::At(_roots, i, "root index out of range"); }

    // The first active object with this name (pre-order over the roots).
    SceneObject* Find(std::string_view name) const;
    // The first component of type T on an active object (enabled or not), in creation order.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto* c : _all) {
            if (!c || c->_destroyed) continue;
            if (!includeInactive && !c->sceneObject().activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* c : _all) {
            if (!c || c->_destroyed) continue;
            if (!includeInactive && !c->sceneObject().activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        }
        return out;
    }

    // Named object layers ("Default" 0, "Ignore Raycast" 2, "UI" 5); -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    static const char* LayerToName(int layer);
    static constexpr int DefaultLayer = 0;
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int UILayer = 5;

private:
    friend class SceneObject;
    friend class Component;

    void Register(Component& c) {
        _all.push_back(&c);
        _componentRevision = ++_revisions;
    }
    void Unregister(Component& c);
    std::vector<std::unique_ptr<SceneObject>>& SiblingsOf(SceneObject& o);

    static inline Scene* _active = nullptr;
    Scene* _previousActive = nullptr;
    std::vector<std::unique_ptr<SceneObject>> _roots;
    // Every live component in creation order; entries are nulled on destruction and compacted at the end
    // of the frame, so the update passes may index it while components come and go.
    std::vector<Component*> _all;
    std::uint64_t _componentRevision = 0;
    static inline std::uint64_t _revisions = 0;  // across scenes: a new scene never repeats an old value
    std::vector<Handle<SceneObject>> _pendingObjects;
    std::vector<Handle<Component>> _pendingComponents;
    bool _clearing = false;
};

// Shorthands for the active scene.
inline void Destroy(SceneObject& o) {
    o.scene().Destroy(o);
}
inline void Destroy(Component& c) {
    c.scene().Destroy(c);
}

}  // namespace Engine
