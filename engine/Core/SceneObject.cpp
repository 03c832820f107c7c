/*
 * Runs the life cycle of the scene tree: the activation, deactivation and destruction passes visit
 * an object's components first and then its children, calling component callbacks on the way.
 * Those callbacks may change the lists or the active flag, so the loops go by index and the
 * activation passes check the active state again as they go. A running pass holds a count on its
 * object, which MayMove reads on the parent before anything is reordered. Ownership sits in the
 * child lists, so a move carries the unique_ptr from one place to another.
 */
#include "engine/Core/SceneObject.h"

#include "engine/Core/Assert.h"
#include "engine/Core/Scene.h"

#include <fmt/format.h>

#include <algorithm>

namespace Engine {

void detail::IndexOutOfRange(const char* what, std::size_t index, std::size_t count) {
    const std::string message = fmt::format("{} ({} of {})", what, index, count);
    Assert(false, message);
    // The throw keeps the noreturn promise even when Assert returns.
    throw ContractViolation(message);
}

namespace {
// Marks an object's children as being walked, for the length of one pass.
class ChildWalk {
public:
    // A count and not a flag, because a callback can start another pass on the same object before
    // the first one ends.
    explicit ChildWalk(int& depth) : _depth(depth) { ++_depth; }
    ~ChildWalk() { --_depth; }
    ChildWalk(const ChildWalk&) = delete;
    ChildWalk& operator=(const ChildWalk&) = delete;

private:
    int& _depth;
};
}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name)
    : _scene(scene), _name(std::move(name)), _transform(*this) {}

SceneObject::~SceneObject() {
    // Children first, then components (in reverse), so that nothing sees a half-destroyed parent.
    _children.clear();
    // The match cache holds raw component pointers, so it is cleared before each pop, and once
    // more afterwards in case a component's destructor looked something up and refilled it.
    while (!_components.empty()) {
        ComponentsChanged();
        _components.pop_back();
        ComponentsChanged();
    }
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->_parent) {
        if (!o->_activeSelf) return false;
    }
    return true;
}

void SceneObject::SetLayerRecursively(int layer) {
    _layer = layer;
    for (auto& c : _children) c->SetLayerRecursively(layer);
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Under an inactive parent only the flag is stored; the callbacks wait until an ancestor's
    // activation reaches this object.
    const bool parentActive = !_parent || _parent->activeInHierarchy();
    _activeSelf = active;
    if (!parentActive) return;
    if (active)
        ActivateTree();
    else
        DeactivateTree();
}

void SceneObject::ActivateTree() {
    // Index loops: callbacks may add components or children.
    const ChildWalk walk(_walkingChildren);
    for (std::size_t i = 0; i < _components.size(); ++i) {
        if (!activeInHierarchy()) return;  // a callback deactivated us: the deactivation wins
        Component& c = *_components[i];
        if (c._destroyed) continue;
        c.DoAwake();
        if (c._enabled) c.DoEnable();
    }
    for (std::size_t i = 0; i < _children.size(); ++i) {
        if (!activeInHierarchy()) return;
        SceneObject& child = *_children[i];
        if (child._activeSelf) child.ActivateTree();
    }
}

void SceneObject::DeactivateTree() {
    const ChildWalk walk(_walkingChildren);
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        c.DoDisable();
        c.StopAllRoutines();
    }
    for (std::size_t i = 0; i < _children.size(); ++i) {
        if (activeInHierarchy()) return;  // a callback re-activated us
        SceneObject& child = *_children[i];
        if (child._activeSelf) child.DeactivateTree();
    }
}

// Frees nothing: components are told and unregistered but stay in the list until the destructor
// runs.
void SceneObject::DestroyTree() {
    const ChildWalk walk(_walkingChildren);
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        c.DoDestroy();
        _scene.Unregister(c);
    }
    for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->DestroyTree();
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._owner = this;
    _components.push_back(std::move(component));
    ComponentsChanged();
    _scene.Register(c);
    if (activeInHierarchy()) {
        c.DoAwake();
        c.DoEnable();
    }
}

// The returned pointer is the object's sole owner, so the caller must store it or the object dies.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
    auto& siblings = _scene.SiblingsOf(*this);
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings.erase(it);
    _parent = nullptr;
    return self;
}

bool SceneObject::MayMove() const {
    return Assert(!_parent || _parent->_walkingChildren == 0,
                  "a scene object was moved while its parent's children were being walked");
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == _parent || !MayMove()) return;
    for (auto* p = parent; p; p = p->_parent) {
        if (p == this) return;  // would make a cycle
    }
    // The active state and the world pose are read under the old parent, since both can differ
    // once _parent changes.
    const bool wasActive = activeInHierarchy();
    const glm::vec3 worldPos = _transform.position();
    const glm::quat worldRot = _transform.rotation();
    _transform.NotifyChanged();  // where it was, and below where it goes
    auto self = DetachFromParent();
    // Set before SiblingsOf is asked again, so that the object lands in the new parent's list.
    _parent = parent;
    _scene.SiblingsOf(*this).push_back(std::move(self));
    if (worldPositionStays) {
        _transform.SetPosition(worldPos);
        _transform.SetRotation(worldRot);
    }
    _transform.NotifyMoved();
    // Callbacks run only if the move changed the effective state; going from one active parent to
    // another calls none.
    const bool nowActive = activeInHierarchy();
    if (nowActive && !wasActive)
        ActivateTree();
    else if (!nowActive && wasActive)
        DeactivateTree();
}

int SceneObject::siblingIndex() const {
    const auto& siblings = _scene.SiblingsOf(const_cast<SceneObject&>(*this));
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    if (!MayMove()) return;
    // DetachFromParent clears _parent, so it is kept here and put back.
    SceneObject* parent = _parent;
    auto& siblings = _scene.SiblingsOf(*this);
    auto self = DetachFromParent();
    _parent = parent;
    // Clamped after the removal, so the size is the last valid slot: in a list of 4 objects 3
    // remain, and the huge index from SetAsLastSibling becomes 3, the end.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, std::move(self));
    _transform.NotifyChanged();
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    const auto slash = path.find('/');
    const auto head = path.substr(0, slash);
    for (const auto& c : _children) {
        if (c->_name != head) continue;
        if (slash == std::string_view::npos) return c.get();
        if (auto* found = c->FindChild(path.substr(slash + 1))) return found;
    }
    // Only a plain name is searched deeper, once no direct child has it. So "a/b" needs "a" as a
    // direct child, while "b" may lie anywhere below that "a".
    if (slash == std::string_view::npos) {
        for (const auto& c : _children) {
            if (auto* found = c->FindChild(path)) return found;
        }
    }
    return nullptr;
}

}  // namespace Engine
