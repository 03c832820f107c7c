#pragma once
// The feedback texts over a hit block as the instruments raise them. In the level the heads-up
// display's FloatingLabel shows them; tests may use fakes.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

namespace Engine {
class Sprite;
}

namespace Delvik::Systems::Services {

enum class EffectType : std::int32_t { ExtraGold = 0, ExtraDiamond = 1, CriticalHit = 2, DoubleClick = 3 };

class IFloatingLabel {
public:
    using Sprite = std::shared_ptr<Engine::Sprite>;

    virtual ~IFloatingLabel() = default;
    // `position` in screen points; `customIcon` is not used.
    virtual void ShowFloatingEffect(glm::vec3 position, EffectType type, float value,
                                    Sprite customIcon = nullptr) = 0;
};

}  // namespace Delvik::Systems::Services
