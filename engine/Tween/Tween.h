#pragma once
// Tweens: values driven from their current value to an end value over a duration, with a delay, an
// ease, loops and callbacks, and sequences that place tweens on a timeline.
//
// Rules:
// - One manager advances every tween once per frame, in scaled game time (a time scale of 0 holds them),
//   in creation order, after LateUpdate, whether or not the target's object is active.
// - A tween starts when its delay has passed: OnStart runs, then the start value is read. A tween that
//   reaches its end runs OnComplete, then is killed (OnKill). Kill(false) leaves the value where it
//   stands; Kill(true) jumps to the end first and runs OnComplete.
// - A tween bound to a target (every shortcut below is) is killed silently, without callbacks, once the
//   target is destroyed; a sequence whose tweens all lost their targets goes the same way.
// - Loops: a count, or -1 for endless. Restart replays from the start value read at the first start;
//   Yoyo plays every other loop backwards. Positions come from the total elapsed time, so long and
//   nested loops do not drift.
// - Sequences: Append places after everything so far, Join at the start of the latest Append, Insert at
//   a time, AppendInterval adds a pause. A tween's own delay, loops and ease are kept inside a sequence;
//   a tween placed in a sequence is driven only by it, and is killed with it (without its callbacks).
#include "engine/Core/Handle.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/Ease.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>

namespace Engine {

enum class LoopType { Restart, Yoyo };

namespace detail {
class TweenCore;
}

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : _core(std::move(core)) {}

    explicit operator bool() const { return static_cast<bool>(_core); }
    // Not yet killed (a completed tween has been killed).
    bool IsActive() const;
    bool IsComplete() const;
    bool IsPlaying() const;  // started and still active
    void Kill(bool complete = false);

    Tween& SetEase(Ease ease, float overshoot = Eases::DefaultOvershoot, float period = 0.0f);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetTarget(Handle<Object> target);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    // Seconds of one loop, or of every loop (infinity when endless); the delay is not counted.
    double Duration(bool includeLoops = true) const;
    // Seconds played since the start (after the delay).
    double Elapsed() const;

    const std::shared_ptr<detail::TweenCore>& core() const { return _core; }

protected:
    std::shared_ptr<detail::TweenCore> _core;
};

class Sequence : public Tween {
public:
    using Tween::Tween;

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);

    Sequence& SetEase(Ease ease, float overshoot = Eases::DefaultOvershoot, float period = 0.0f) {
        Tween::SetEase(ease, overshoot, period);
        return *this;
    }
    Sequence& SetDelay(float s) {
        Tween::SetDelay(s);
        return *this;
    }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Sequence& OnStart(std::function<void()> f) {
        Tween::OnStart(std::move(f));
        return *this;
    }
    Sequence& OnComplete(std::function<void()> f) {
        Tween::OnComplete(std::move(f));
        return *this;
    }
    Sequence& OnKill(std::function<void()> f) {
        Tween::OnKill(std::move(f));
        return *this;
    }
};

namespace Tweens {

Sequence NewSequence();

// Generic tweens over a getter and a setter.
Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
Tween To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 end, float duration);
Tween To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 end, float duration);
// An angle in degrees that turns the shorter way round.
Tween ToAngle(std::function<float()> get, std::function<void(float)> set, float end, float duration);

// Shortcuts bound to a component (the tween dies with it). Any type with the named accessors fits.
template <typename T>
Tween Fade(T& target, float endAlpha, float duration) {
    Handle<T> h(&target);
    return To([h] { return h ? h->alpha() : 0.0f; },
              [h](float v) {
                  if (h) h->SetAlpha(v);
              },
              endAlpha, duration)
        .SetTarget(h);
}
template <typename T>
Tween AnchorPos(T& rect, glm::vec2 end, float duration) {
    Handle<T> h(&rect);
    return To([h] { return h ? h->anchoredPosition() : glm::vec2(0.0f); },
              [h](glm::vec2 v) {
                  if (h) h->SetAnchoredPosition(v);
              },
              end, duration)
        .SetTarget(h);
}
template <typename T>
Tween AnchorPosX(T& rect, float end, float duration) {
    Handle<T> h(&rect);
    return To([h] { return h ? h->anchoredPosition().x : 0.0f; },
              [h](float v) {
                  if (h) h->SetAnchoredPosition({v, h->anchoredPosition().y});
              },
              end, duration)
        .SetTarget(h);
}
template <typename T>
Tween AnchorPosY(T& rect, float end, float duration) {
    Handle<T> h(&rect);
    return To([h] { return h ? h->anchoredPosition().y : 0.0f; },
              [h](float v) {
                  if (h) h->SetAnchoredPosition({h->anchoredPosition().x, v});
              },
              end, duration)
        .SetTarget(h);
}
template <typename T>
Tween Size(T& rect, glm::vec2 end, float duration) {
    Handle<T> h(&rect);
    return To([h] { return h ? h->sizeDelta() : glm::vec2(0.0f); },
              [h](glm::vec2 v) {
                  if (h) h->SetSizeDelta(v);
              },
              end, duration)
        .SetTarget(h);
}
template <typename T>
Tween Scale(T& component, glm::vec3 end, float duration) {
    Handle<T> h(&component);
    return To([h] { return h ? h->transform().localScale() : glm::vec3(1.0f); },
              [h](glm::vec3 v) {
                  if (h) h->transform().SetLocalScale(v);
              },
              end, duration)
        .SetTarget(h);
}
template <typename T>
Tween Scale(T& component, float end, float duration) {
    return Scale(component, glm::vec3(end), duration);
}
// Local rotation about the axis facing the viewer, in degrees.
template <typename T>
Tween RotateZ(T& component, float endDegrees, float duration) {
    Handle<T> h(&component);
    return ToAngle(
               [h] {
                   if (!h) return 0.0f;
                   return glm::degrees(glm::eulerAngles(h->transform().localRotation()).z);
               },
               [h](float v) {
                   if (h) h->transform().SetLocalEulerAngles({0.0f, 0.0f, v});
               },
               endDegrees, duration)
        .SetTarget(h);
}

// Kills every tween bound to `target`; answers how many.
int Kill(const Handle<Object>& target, bool complete = false);
void KillAll(bool complete = false);
int ActiveCount();
// Advances every tween by `seconds` (the frame loop does this; tests and benchmarks may too).
void Update(float seconds);

}  // namespace Tweens

}  // namespace Engine
