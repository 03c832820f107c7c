#pragma once
// Easing curves over normalised time. Each maps t in [0, 1] to a progress that is exactly 0 at t = 0 and
// exactly 1 at t = 1 (overshooting eases may leave [0, 1] in between). `overshoot` is the back-ease
// overshoot, the elastic amplitude or the number of flashes; `period` is the elastic period (0: the
// standard 0.3) and is not used by the others.
namespace Engine {

enum class Ease { Linear, OutSine, InOutSine, InBack, OutBack, OutElastic, Flash };

namespace Eases {
inline constexpr float DefaultOvershoot = 1.70158f;
float Evaluate(Ease ease, float t, float overshoot = DefaultOvershoot, float period = 0.0f);
const char* Name(Ease ease);
}  // namespace Eases

}  // namespace Engine
