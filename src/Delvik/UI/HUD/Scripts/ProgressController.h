#pragma once
// A horizontal bar: its fill grows from the component's thickness (empty) to its full width.
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"
#include "engine/UI/RectTransform.h"

namespace Delvik::UI::HUD::Scripts {

class ProgressController : public Engine::Component {
public:
    // Scene-set: the fill's object.
    Engine::Handle<Engine::SceneObject> progressBar;

    // Stores the maximum and draws an empty bar.
    void SetMaxProgress(int maxProgress);
    void SetProgress(int progress);

    int maxProgress() const { return _maxProgress; }

protected:
    void Awake() override;

private:
    void UpdateProgress(int progress);

    float _minSize = 0.0f;
    float _maxSize = 0.0f;
    int _maxProgress = 0;
    Engine::Handle<Engine::RectTransform> _barRect;
    Engine::Handle<Engine::RectTransform> _rect;
};

}  // namespace Delvik::UI::HUD::Scripts
