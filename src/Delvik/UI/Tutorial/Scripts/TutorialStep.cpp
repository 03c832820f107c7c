/*
 * Gives the concrete steps their shared launching: look for the target once, raise the event if it
 * is there, or start a coroutine that looks again until the target appears or is no longer wanted.
 * The _waiting flag and the cancellation source describe that one wait and change together in
 * LaunchWhenOnScreen and StopWaiting.
 */
#include "Delvik/UI/Tutorial/Scripts/TutorialStep.h"

#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/RectTransform.h"

#include <limits>

namespace Delvik::UI::Tutorial::Scripts {

TutorialStep::~TutorialStep() {
    StopWaiting();
}

void TutorialStep::Launch(glm::vec3 position) {
    OnLaunchRequested.Raise(position);
}

void TutorialStep::LaunchWhenOnScreen(Locator locate) {
    if (_waiting) return;  // the running wait looks with the newest state each frame
    const Aim aim = locate();
    if (!aim.wanted) return;
    if (aim.position) {
        Launch(*aim.position);
        return;
    }
    // Set before the coroutine starts, so that whenever the wait ends it clears a flag that is
    // already set. Each wait also gets its own source, which an earlier StopWaiting cannot have
    // cancelled.
    _waiting = true;
    _wait = Engine::CancellationSource();
    WaitForTarget(this, std::move(locate), _wait.Token()).Forget();
}

void TutorialStep::StopWaiting() {
    if (!_waiting) return;
    _waiting = false;
    _wait.Cancel();
}

Engine::Task<> TutorialStep::WaitForTarget(TutorialStep* step, Locator locate,
                                           Engine::CancellationToken token) {
    // `step` lives in the process-wide table; Destroy cancels the token before the step could go.
    Aim aim;
    try {
        auto located = Engine::WaitUntil(
            [&locate, &aim] {
                aim = locate();
                return !aim.wanted || aim.position.has_value();
            },
            std::numeric_limits<double>::infinity(), token);
        co_await located;
    } catch (const Engine::OperationCanceled&) {
        // Leaves without touching the step, which may be in its destructor; StopWaiting has
        // already cleared the flag.
        co_return;
    }
    // Cleared before launching, because a launch handler may call Destroy, and StopWaiting must
    // then find no wait to cancel.
    step->_waiting = false;
    if (aim.wanted && aim.position) step->Launch(*aim.position);
}

bool TutorialStep::IsOnScreen(glm::vec3 p) {
    const auto screen = Engine::Canvas::ScreenSize();
    // The depth test drops points behind the camera, which can still project to x and y inside the
    // screen. The edges count as on screen.
    return p.z >= 0.0f && p.x >= 0.0f && p.y >= 0.0f && p.x <= screen.x && p.y <= screen.y;
}

bool TutorialStep::IsCovered(const Engine::SceneObject& object, glm::vec2 screen) {
    const auto* top = Engine::EventSystem::Raycast(screen);
    if (!top) return false;
    // Walks up from the topmost hit, so a label or icon inside the object counts as the object
    // itself. With no hit at all the object is not covered.
    for (const auto* o = &top->sceneObject(); o; o = o->parent()) {
        if (o == &object) return false;
    }
    return true;
}

std::optional<glm::vec3> TutorialStep::FindOnScreen(std::string_view objectName) {
    auto* scene = Engine::Scene::Active();
    auto* object = scene ? scene->Find(objectName) : nullptr;
    if (!object) return std::nullopt;
    glm::vec3 position;
    if (auto* rect = object->GetComponent<Engine::RectTransform>()) {
        position = glm::vec3(rect->position(), 0.0f);
        // A control under a screen (the perk screen over the heads-up display) is waited for too.
        if (IsOnScreen(position) && IsCovered(*object, rect->position())) return std::nullopt;
    } else {
        position = object->transform().position();
    }
    if (!IsOnScreen(position)) return std::nullopt;
    return position;
}

}  // namespace Delvik::UI::Tutorial::Scripts
