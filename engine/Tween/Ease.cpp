/*
 * Turns normalised time into eased progress. Evaluate answers 0 or 1 at and beyond the ends before
 * any formula runs, so rounding cannot shift the end points; the elastic and flash curves have
 * helpers of their own.
 */
#include "engine/Tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine::Eases {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;

float OutElastic(float t, float amplitude, float period) {
    const float p = period > 0.0f ? period : 0.3f;
    float a = amplitude;
    float s;
    // asin needs 1 / a to be at most 1, so smaller amplitudes count as 1. The phase s makes the
    // sine -1 / a at t = 0, so the curve starts at 0; for amplitude 1 and period 0.3, s is 0.075.
    if (a < 1.0f) {
        a = 1.0f;
        s = p / 4.0f;
    } else {
        s = p / (2.0f * Pi) * std::asin(1.0f / a);
    }
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * Pi) / p) + 1.0f;
}

// A triangle wave of `count` strokes (odd strokes rise, even ones fall), tilted so that it ends on 1
// whatever the count; without the tilt a fractional count stops part-way down a stroke.
float Flash(float t, float count) {
    const float n = std::max(count, 1.0f);
    auto wave = [n](float x) {
        const float p = x * n;
        const float k = std::floor(p);
        const float f = p - k;
        return (static_cast<long>(k) % 2 == 0) ? f : 1.0f - f;
    };
    // A count of 3 ends on 1 and needs no tilt; 2.5 ends on 0.5, so 0.5 * t is added; 2 ends on 0,
    // so all of t is added and min caps the sum.
    const float endValue = n == std::floor(n) ? (static_cast<long>(n) % 2 == 1 ? 1.0f : 0.0f) : wave(1.0f);
    return std::min(1.0f, wave(t) + (1.0f - endValue) * t);
}

}  // namespace

float Evaluate(Ease ease, float t, float overshoot, float period) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutSine:
            return std::sin(t * Pi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(Pi * t) - 1.0f) / 2.0f;
        case Ease::InBack:
            // Dips below 0 first: with the default overshoot, t = 0.5 gives 0.25 * (1.35079 -
            // 1.70158), about -0.088.
            return t * t * ((overshoot + 1.0f) * t - overshoot);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
        }
        case Ease::OutElastic:
            return OutElastic(t, overshoot, period);
        case Ease::Flash:
            return Flash(t, overshoot);
    }
    return t;
}

const char* Name(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::Flash:
            return "Flash";
    }
    return "?";
}

}  // namespace Engine::Eases
