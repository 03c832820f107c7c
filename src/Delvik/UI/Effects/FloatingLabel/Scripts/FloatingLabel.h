#pragma once
// Short feedback texts over a hit block ("+5" gold, "+1" diamond, "CRIT", "x2") that rise and fade
// for one second of game time. Each label is its own copy of the template, under this object.
#include "engine/Core/Component.h"
#include "engine/Core/Template.h"
#include "engine/UI/Sprite.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

namespace Delvik::UI::Effects::FloatingLabel::Scripts {

enum class EffectType : std::int32_t { ExtraGold = 0, ExtraDiamond = 1, CriticalHit = 2, DoubleClick = 3 };

class FloatingLabel : public Engine::Component {
public:
    using Sprite = std::shared_ptr<Engine::Sprite>;

    // Scene-set.
    const Engine::Template* floatingTextPrefab = nullptr;
    Sprite goldIcon;
    Sprite diamondIcon;
    glm::vec3 offset{0.0f};

    // `position` in screen points; `customIcon` is not used.
    void ShowFloatingEffect(glm::vec3 position, EffectType type, float value, Sprite customIcon = nullptr);

    // The value as the labels print it: a whole amount without a decimal point.
    static std::string FormatValue(float value);

    // Labels asked for at one point in one frame (a critical hit that also wins extra gold) stack
    // upward by this many points each, so that they do not cover one another.
    static constexpr float StackSpacing = 40.0f;

private:
    static Engine::Task<> Animate(Engine::Handle<FloatingLabel> self,
                                  Engine::Handle<Engine::SceneObject> copy, glm::vec3 start);

    std::int64_t _lastFrame = -1;
    glm::vec3 _lastPoint{0.0f};
    int _stacked = 0;
};

}  // namespace Delvik::UI::Effects::FloatingLabel::Scripts
