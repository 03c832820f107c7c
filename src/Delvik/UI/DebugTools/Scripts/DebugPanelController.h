#pragma once
// The developer's panel: a frame-rate label in the top-left corner, and a tools panel that resets the
// map or the instruments, clears the storage and sets the balances from typed numbers. The buttons act
// on the level's services at the moment they are pressed.
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/UI/Button.h"
#include "engine/UI/ImmediateGui.h"
#include "engine/UI/InputField.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Delvik::Systems::Managers {
class LevelManager;
}

namespace Delvik::UI::DebugTools::Scripts {

class DebugPanelController : public Engine::Component, public Engine::ImmediateGuiClient {
public:
    // Scene-set.
    Engine::Handle<Engine::Button> toolsBtn;
    Engine::Handle<Engine::SceneObject> container;
    Engine::Handle<Engine::Button> resetMapState;
    Engine::Handle<Engine::Button> resetInstruments;
    Engine::Handle<Engine::Button> clearStorage;
    Engine::Handle<Engine::Button> setGold;
    Engine::Handle<Engine::Button> setDiamonds;
    Engine::Handle<Engine::InputField> goldInput;
    Engine::Handle<Engine::InputField> diamondInput;

    // Frames counted in the last full second of unscaled time.
    std::int32_t FrameRate() const { return _frameRate; }
    const Engine::GuiStyle& LabelStyle() const { return _labelStyle; }
    const Engine::Rect& LabelRect() const { return _labelRect; }

    void ToggleTools();
    void ResetMap();
    void ResetInstruments();
    void ClearStorage();
    void SetGold();
    void SetDiamonds();

    // A signed 32-bit decimal, white space around it and one leading sign allowed.
    static std::optional<std::int32_t> ParseBalance(std::string_view text);

    void OnGUI() override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The level when its services can be used; logs why not otherwise.
    Systems::Managers::LevelManager* ReadyLevel(std::string_view action) const;

    Engine::Handle<Systems::Managers::LevelManager> _levelManager;
    std::int32_t _frameRate = 0;
    std::int32_t _frameCount = 0;
    float _timeElapsed = 0.0f;
    Engine::GuiStyle _labelStyle;
    Engine::Rect _labelRect;
    std::vector<Engine::ScopedSubscription> _bindings;
};

}  // namespace Delvik::UI::DebugTools::Scripts
