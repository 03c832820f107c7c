/*
 * Keeps the object tree beside a flat list of components, and runs the component callbacks by
 * walking that list by index. Each pass fixes its length at the start, so components may be added
 * meanwhile, and a removed one leaves a null slot. Destroy only marks and queues; FlushDestroyed
 * calls the callbacks, frees the memory and closes the gaps in the list, so it belongs outside the
 * passes.
 */
#include "engine/Core/Scene.h"

#include "engine/Core/Log.h"

#include <algorithm>
#include <array>

namespace Engine {

// Scenes nest: the one active before is remembered, and the destructor makes it active again.
Scene::Scene() : _previousActive(_active) {
    _active = this;
}

Scene::~Scene() {
    Clear();
    if (_active == this) _active = _previousActive;
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *object;
    // Must be set before SiblingsOf, which picks the owning list by the parent.
    ref._parent = parent;
    SiblingsOf(ref).push_back(std::move(object));
    return ref;
}

std::vector<std::unique_ptr<SceneObject>>& Scene::SiblingsOf(SceneObject& o) {
    return o._parent ? o._parent->_children : _roots;
}

void Scene::Destroy(SceneObject& object) {
    if (object._destroyPending) return;
    object._destroyPending = true;
    object.transform().NotifyChanged();  // gone from view now, not at the end of the frame
    // A handle rather than a pointer, as the object may be freed with its parent before its turn
    // comes.
    _pendingObjects.emplace_back(&object);
}

void Scene::Destroy(Component& component) {
    if (component._destroyPending) return;
    component._destroyPending = true;
    component.sceneObject().transform().NotifyChanged();
    _pendingComponents.emplace_back(&component);
}

void Scene::Unregister(Component& c) {
    auto it = std::find(_all.begin(), _all.end(), &c);
    // Nulled, not erased, so that the indexes of a running pass stay right.
    if (it != _all.end()) *it = nullptr;
    _componentRevision = ++_revisions;
}

void Scene::FlushDestroyed() {
    // OnDestroy may destroy more; loop until nothing is pending.
    while (!_pendingObjects.empty() || !_pendingComponents.empty()) {
        // Taken out of the member first: whatever OnDestroy queues goes into a fresh list and is
        // handled in the next round.
        auto components = std::exchange(_pendingComponents, {});
        for (auto& h : components) {
            Component* c = h.Get();
            if (!c) continue;
            c->DoDestroy();
            Unregister(*c);
            // Read before the erase below, after which the component no longer exists.
            SceneObject* owner = c->_owner;
            auto& list = owner->_components;
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);  // destroys `c`
            owner->ComponentsChanged();
        }
        auto objects = std::exchange(_pendingObjects, {});
        for (auto& h : objects) {
            SceneObject* o = h.Get();
            if (!o) continue;  // went with a destroyed parent
            // An active tree is switched off before it is destroyed; an inactive one goes straight
            // to DestroyTree.
            if (o->activeInHierarchy()) {
                o->_activeSelf = false;
                o->DeactivateTree();
            }
            o->DestroyTree();
            o->DetachFromParent();  // the returned owner frees it here
        }
    }
    std::erase(_all, nullptr);
}

void Scene::Clear() {
    // A callback that calls Clear during teardown returns here instead of starting it again.
    if (_clearing) return;
    _clearing = true;
    for (auto& root : _roots) Destroy(*root);
    FlushDestroyed();
    _clearing = false;
}

void Scene::RunStarts() {
    // With 5 components, one created by a Start lands at index 5 and is not reached here.
    // RunUpdates then counts 6 and starts it before its first Update.
    const std::size_t n = _all.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = _all[i];
        if (c && c->_onEnableCalled && !c->_started) c->DoStart();
    }
}

void Scene::RunUpdates() {
    const std::size_t n = _all.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = _all[i];
        if (!c || !c->_onEnableCalled) continue;
        // Activated earlier in this pass: Start still comes first.
        if (!c->_started) {
            c->DoStart();
            // Start may have disabled the component, which then gets no Update.
            if (!c->_onEnableCalled) continue;
        }
        try {
            c->Update();
        } catch (...) {
            Log::Unhandled(fmt::format("Update of a component on '{}'", c->name()), std::current_exception());
        }
    }
}

void Scene::RunLateUpdates() {
    const std::size_t n = _all.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = _all[i];
        // A component created during the update pass has not started yet, so it gets no LateUpdate
        // in this frame.
        if (!c || !c->_onEnableCalled || !c->_started) continue;
        try {
            c->LateUpdate();
        } catch (...) {
            Log::Unhandled(fmt::format("LateUpdate of a component on '{}'", c->name()),
                           std::current_exception());
        }
    }
}

void Scene::SendApplicationPause(bool paused) {
    const std::size_t n = _all.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = _all[i];
        // Having started is not required here, only being enabled.
        if (!c || !c->_onEnableCalled) continue;
        try {
            c->OnApplicationPause(paused);
        } catch (...) {
            Log::Unhandled("OnApplicationPause", std::current_exception());
        }
    }
}

SceneObject* Scene::Find(std::string_view name) const {
    // Pre-order, active objects only.
    std::vector<SceneObject*> stack;
    // Pushed in reverse so that the first root is popped first. With roots A and B, and C under A,
    // the visits go A, C, B.
    for (auto it = _roots.rbegin(); it != _roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // Skips the whole subtree, since the children are never pushed.
        if (!o->_activeSelf || o->_destroyPending) continue;
        if (o->_name == name) return o;
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

namespace {
// Slots 6 to 31 have no initializer and are null, hence the null checks below; slot 3 is an empty
// string.
constexpr std::array<const char*, 32> LayerNames = {"Default", "TransparentFX", "Ignore Raycast",
                                                    "",        "Water",         "UI"};
}

int Scene::NameToLayer(std::string_view name) {
    // Without this, an empty name would match slot 3.
    if (name.empty()) return -1;
    for (std::size_t i = 0; i < LayerNames.size(); ++i) {
        if (LayerNames[i] && name == LayerNames[i]) return static_cast<int>(i);
    }
    return -1;
}

const char* Scene::LayerToName(int layer) {
    // Unnamed and out-of-range layers both give an empty string, never null.
    if (layer < 0 || layer >= static_cast<int>(LayerNames.size()) || !LayerNames[layer]) return "";
    return LayerNames[layer];
}

}  // namespace Engine
