#pragma once
// An on/off toggle: one of two sprites on its object's Image, flipped by its object's Button.
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/UI/Button.h"
#include "engine/UI/Graphic.h"

#include <memory>

namespace Delvik::UI::Common::Switch::Scripts {

class SwitchController : public Engine::Component {
public:
    // Scene-set.
    std::shared_ptr<Engine::Sprite> imageOn;
    std::shared_ptr<Engine::Sprite> imageOff;
    bool isOn = false;

    Engine::Event<bool> OnToggle;

    void Toggle();
    // The current value changes nothing and raises nothing, even with notify.
    void SetState(bool newState, bool notify);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Draw();

    Engine::Handle<Engine::Image> _image;
    Engine::Handle<Engine::Button> _button;
    Engine::SubscriptionToken _click = 0;
};

}  // namespace Delvik::UI::Common::Switch::Scripts
