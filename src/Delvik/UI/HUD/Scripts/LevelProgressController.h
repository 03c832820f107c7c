#pragma once
// The vertical level bar: its fill grows downwards from the component's thickness (empty) to its full
// height, and a caption ("Level {0}") rides at the fill's end. Re-translated on a language change.
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

namespace Delvik::UI::HUD::Scripts {

class LevelProgressController : public Engine::Component {
public:
    static constexpr const char* LevelPlaceholderTerm = "key_level_placeholder";

    // Scene-set.
    Engine::Handle<Engine::SceneObject> progressBar;
    Engine::Handle<Engine::SceneObject> label;
    int labelOffsetX = 0;
    int labelOffsetY = 0;
    Engine::Handle<Engine::Text> labelText;

    // Stores the maximum and draws progress 0.
    void SetMaxProgress(int maxProgress);
    void SetProgress(int progress);

    int maxProgress() const { return _maxProgress; }
    int progress() const { return _progress; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void TakeRects();
    void UpdateProgress(int progress);

    float _minSize = 0.0f;
    float _maxSize = 0.0f;
    int _maxProgress = 0;
    int _progress = 0;
    Engine::Handle<Engine::RectTransform> _barRect;
    Engine::Handle<Engine::RectTransform> _labelRect;
    Engine::Handle<Engine::RectTransform> _rect;
    bool _rectsTaken = false;
    Engine::ScopedSubscription _onSettingsUpdate;
};

}  // namespace Delvik::UI::HUD::Scripts
