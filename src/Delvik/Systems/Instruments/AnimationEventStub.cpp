/*
 * Keeps one list of callbacks per event name and runs that list in order of subscription when a
 * matching animation event arrives; a name nobody subscribed to is ignored.
 */
#include "Delvik/Systems/Instruments/AnimationEventStub.h"

#include "engine/Core/SceneObject.h"

namespace Delvik::Systems::Instruments {

void AnimationEventStub::SubscribeEvents(std::string_view eventName, Action action) {
    _subscribers[std::string(eventName)].push_back(std::move(action));
}

void AnimationEventStub::DispatchEvent(std::string_view eventName) {
    const auto it = _subscribers.find(std::string(eventName));
    if (it == _subscribers.end()) return;
    // A callback may subscribe more: walk a copy.
    const auto callbacks = it->second;
    // A callback may destroy the instance and this stub with it, so the handle is tested before
    // each call; the loop uses only locals.
    Engine::Handle<Engine::SceneObject> owner(&sceneObject());
    for (const auto& callback : callbacks) {
        if (!owner) return;
        callback(*owner);
    }
}

void AnimationEventStub::OnAnimationEvent(const Engine::AnimationEvent& event) {
    if (event.functionName == DispatchFunction) DispatchEvent(event.stringParameter);
}

}  // namespace Delvik::Systems::Instruments
