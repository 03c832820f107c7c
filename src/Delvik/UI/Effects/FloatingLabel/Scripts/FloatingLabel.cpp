/*
 * Creates one label per call, dresses it by effect type and leaves it to a routine that moves,
 * fades and finally destroys it. Between calls the component remembers the last frame, the last
 * point and a stack count, which shift labels requested together. From then on each label depends
 * on its own handle and start point, so several can run at once.
 */
#include "Delvik/UI/Effects/FloatingLabel/Scripts/FloatingLabel.h"

#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Time.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

#include <fmt/format.h>

#include <algorithm>

namespace Delvik::UI::Effects::FloatingLabel::Scripts {

using namespace Engine;

std::string FloatingLabel::FormatValue(float value) {
    // Shortest form that reads back the same, invariant culture: 5 -> "5", 2.5 -> "2.5".
    return fmt::format("{}", value);
}

void FloatingLabel::ShowFloatingEffect(glm::vec3 position, EffectType type, float value, Sprite) {
    if (!floatingTextPrefab) {
        Log::Error("FloatingLabel has no label template");
        return;
    }
    auto* copy = Instantiate(*floatingTextPrefab, &sceneObject());
    if (!copy) return;
    // Less than one unit apart in the same frame counts as the same spot. The unshifted position
    // is compared and stored, so a third request still matches the second: the three labels start
    // 0, 40 and 80 points up.
    if (Time::frameCount() == _lastFrame && glm::distance(position, _lastPoint) < 1.0f) {
        ++_stacked;
    } else {
        _stacked = 0;
    }
    _lastFrame = Time::frameCount();
    _lastPoint = position;
    const glm::vec3 start =
        position + offset + glm::vec3(0.0f, StackSpacing * static_cast<float>(_stacked), 0.0f);
    if (auto* rect = copy->GetComponent<RectTransform>()) {
        rect->SetLocalRotationZ(0.0f);
        rect->SetPosition({start.x, start.y});
    }
    auto* text = copy->GetComponentInChildren<Text>(true);
    auto* image = copy->GetComponentInChildren<Image>(true);
    switch (type) {
        case EffectType::ExtraGold:
            if (text) {
                text->SetText("+" + FormatValue(value));
                text->SetColor({1.0f, 0.92156863f, 0.015686275f, 1.0f});
            }
            // Without a configured icon the template's own sprite stays.
            if (image && goldIcon) image->SetSprite(goldIcon);
            break;
        case EffectType::ExtraDiamond:
            if (text) {
                text->SetText("+" + FormatValue(value));
                text->SetColor({0.0f, 1.0f, 1.0f, 1.0f});
            }
            if (image && diamondIcon) image->SetSprite(diamondIcon);
            break;
        case EffectType::CriticalHit:
            if (text) {
                text->SetText("CRIT");
                text->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
            }
            // This effect is text alone, so the template's image must not show beside it.
            if (image) image->SetEnabled(false);
            break;
        case EffectType::DoubleClick:
            if (text) {
                text->SetText("x2");
                text->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
            }
            if (image) image->SetEnabled(false);
            break;
    }
    // The shifted start is handed over by value, so later calls that change the stack count do not
    // move this label.
    StartRoutine(&FloatingLabel::Animate, Handle<SceneObject>(copy), start);
}

// The label may be destroyed elsewhere between two frames, so the loop tests its handle after each
// wait and simply ends when it is empty.
Task<> FloatingLabel::Animate(Handle<FloatingLabel> /*self*/, Handle<SceneObject> copy, glm::vec3 start) {
    constexpr float Duration = 1.0f;
    const glm::vec3 target = start + glm::vec3(0.0f, 2.0f, 0.0f);
    Handle<Text> text(copy ? copy->GetComponentInChildren<Text>(true) : nullptr);
    Handle<Image> image(copy ? copy->GetComponentInChildren<Image>(true) : nullptr);
    float elapsed = 0.0f;
    while (copy) {
        // Tested before the step, so the frame that reaches t = 1 still places the label at its
        // target with alpha 0, and the copy is destroyed one frame later. Halfway, at 0.5 seconds,
        // it is 1 unit up with alpha 0.5.
        if (elapsed >= Duration) {
            Destroy(*copy);
            co_return;
        }
        elapsed += Time::deltaTime();
        const float t = std::clamp(elapsed / Duration, 0.0f, 1.0f);
        const glm::vec3 p = start + (target - start) * t;
        if (auto* rect = copy->GetComponent<RectTransform>()) rect->SetPosition({p.x, p.y});
        if (text) text->SetAlpha(1.0f - t);
        // This sets the whole color, so a tint on the template's image gives way to white.
        if (image) image->SetColor({1.0f, 1.0f, 1.0f, 1.0f - t});
        co_await NextFrame();
    }
}

}  // namespace Delvik::UI::Effects::FloatingLabel::Scripts
