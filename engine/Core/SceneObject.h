#pragma once
// A named node of the scene tree: active flag, layer, transform, children and components. It owns its
// children and components; everyone else refers to it through Handle<SceneObject>.
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"
#include "engine/Core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Engine {

class Scene;

namespace detail {
// Reports an index past the end, then throws ContractViolation.
[[noreturn]] void IndexOutOfRange(const char* what, std::size_t index, std::size_t count);
template <typename T>
const std::unique_ptr<T>& At(const std::vector<std::unique_ptr<T>>& list, std::size_t i, const char* what) {
    if (i >= list.size()) [[unlikely]]
        IndexOutOfRange(what, i, list.size());
    return list[i];
}
}  // namespace detail

class SceneObject final : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    Scene& scene() const { return _scene; }
    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    void SetLayerRecursively(int layer);

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    // Activation runs OnEnable down the subtree (pre-order, components in add order); deactivation runs
    // OnDisable. A callback that changes the activation again wins: the rest of the pass is skipped.
    void SetActive(bool active);
    bool IsDestroyPending() const { return _destroyPending; }

    SceneObject* parent() const { return _parent; }
    // Moves this object under `parent` (nullptr: a scene root); the world pose is kept when asked.
    // Moving it, or changing its sibling index, while its parent's children are being walked (an
    // OnEnable, OnDisable or OnDestroy of that pass) breaks a contract and is refused: the walk would
    // skip a sibling.
    void SetParent(SceneObject* parent, bool worldPositionStays = false);
    std::size_t childCount() const { return _children.size(); }
    // An index past the end breaks a contract and throws ContractViolation.
    SceneObject& child(std::size_t i) const { return *detail::At(_children, i, "child index out of range"); }
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(1u << 30)); }
    // A direct or deeper child by name ("a/b" walks a path), active or not.
    SceneObject* FindChild(std::string_view path) const;

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        const auto& m = Matching<T>();
        return static_cast<T*>(m.first);
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        ForEachComponent<T>([&out](T& t) { out.push_back(&t); });
        return out;
    }
    // GetComponents without the list: `f(T&)` for each match, in add order.
    template <typename T, typename F>
    void ForEachComponent(F&& f) const {
        if (_components.size() > 64) {
            for (std::size_t i = 0; i < _components.size(); ++i) {
                if (_components[i]->_destroyed) continue;
                if (auto* t = dynamic_cast<T*>(_components[i].get())) f(*t);
            }
            return;
        }
        const auto& m = Matching<T>();
        if (!m.mask) return;
        if (m.mask == (m.mask & -m.mask)) {  // one match: the cached pointer
            f(*static_cast<T*>(m.first));
            return;
        }
        const std::uint64_t mask = m.mask;  // `f` may add components and so refill the cache
        for (std::size_t i = 0; i < _components.size(); ++i) {
            if (!(mask >> i & 1u) || _components[i]->_destroyed) continue;
            if (auto* t = dynamic_cast<T*>(_components[i].get())) f(*t);
        }
    }
    // On this object or its descendants (pre-order); inactive ones only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : _children) {
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (const auto& child : _children) child->GetComponentsInChildren(out, includeInactive);
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->_parent) {
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    std::size_t componentCount() const { return _components.size(); }
    Component& component(std::size_t i) const {
        return *detail::At(_components, i, "component index out of range");
    }

private:
    friend class Scene;
    friend class Component;

    // Which components are a T, found once by dynamic_cast and kept by the type's identity until the
    // component list changes: UI and game code look components up every frame.
    struct TypeMatch {
        const std::type_info* type = nullptr;
        std::uint64_t mask = 0;  // bit i: component i matches
        void* first = nullptr;   // the first match, as a T*
    };
    template <typename T>
    const TypeMatch& Matching() const {
        const std::type_info* type = &typeid(T);
        for (const auto& m : _typeMatches) {
            if (m.type == type) return m;
        }
        TypeMatch m{type, 0, nullptr};
        for (std::size_t i = 0; i < _components.size(); ++i) {
            if (_components[i]->_destroyed) continue;
            if (auto* t = dynamic_cast<T*>(_components[i].get())) {
                if (!m.first) m.first = t;
                if (i < 64) m.mask |= std::uint64_t{1} << i;
            }
        }
        // Past 64 components the mask cannot say: answered, not kept.
        if (_components.size() > 64) return _scratchMatch = m;
        return _typeMatches.emplace_back(m);
    }
    void ComponentsChanged() { _typeMatches.clear(); }

    void Attach(std::unique_ptr<Component> component);
    void ActivateTree();    // after this object became active in the hierarchy
    void DeactivateTree();  // after it stopped being so
    void DestroyTree();     // OnDisable/OnDestroy down the subtree
    std::unique_ptr<SceneObject> DetachFromParent();
    // False (a broken contract) while the parent walks its children.
    bool MayMove() const;

    Scene& _scene;
    std::string _name;
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroyPending = false;
    SceneObject* _parent = nullptr;  // owns this object
    int _walkingChildren = 0;        // nested activation, deactivation or destruction passes
    Transform _transform;
    std::vector<std::unique_ptr<SceneObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    mutable std::vector<TypeMatch> _typeMatches;
    mutable TypeMatch _scratchMatch;
};

}  // namespace Engine
