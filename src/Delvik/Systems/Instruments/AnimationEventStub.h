#pragma once
// Sits on an instrument instance beside its animator: the clips' events call DispatchEvent with an event
// name, and the stub hands the instance to every callback subscribed for that name.
#include "engine/Animation/Animator.h"
#include "engine/Core/Component.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Delvik::Systems::Instruments {

class AnimationEventStub : public Engine::Component, public Engine::AnimationEventReceiver {
public:
    // The function name the clips' events carry; their text argument is the event name.
    static constexpr const char* DispatchFunction = "DispatchEvent";

    using Action = std::function<void(Engine::SceneObject&)>;

    // The same callback may be added twice; there is no removal.
    void SubscribeEvents(std::string_view eventName, Action action);
    void DispatchEvent(std::string_view eventName);

    void OnAnimationEvent(const Engine::AnimationEvent& event) override;

private:
    std::unordered_map<std::string, std::vector<Action>> _subscribers;
};

}  // namespace Delvik::Systems::Instruments
