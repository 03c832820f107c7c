#pragma once
// One pointer hint: armed once the level is up, it raises OnLaunchRequested with the screen point the
// pointer goes to when its action first becomes possible. A target that is not on screen yet (a button
// slid away or covered by a screen, no camera, no block to point at) is waited for, frame by frame, instead
// of being missed.
#include "engine/Core/Event.h"
#include "engine/Core/Task.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string_view>

namespace Engine {
class SceneObject;
}

namespace Delvik::Systems::Managers {
class LevelManager;
}

namespace Delvik::UI::Tutorial::Scripts {

class TutorialStep {
public:
    virtual ~TutorialStep();

    Engine::Event<glm::vec3> OnLaunchRequested;

    virtual void Init(Systems::Managers::LevelManager& levelManager) = 0;
    virtual void Destroy() = 0;

    // Whether a wait for an off-screen target is running.
    bool IsWaitingForTarget() const { return _waiting; }

protected:
    void Launch(glm::vec3 position);

    // What a look for the target found: nothing wanted any more, wanted but not on screen, or there.
    struct Aim {
        bool wanted = false;
        std::optional<glm::vec3> position;
    };
    using Locator = std::function<Aim()>;
    // Launches at once when the target is on screen; otherwise looks again each frame until it is (or
    // is no longer wanted). One wait at a time.
    void LaunchWhenOnScreen(Locator locate);
    void StopWaiting();

    // The pivot of the active scene object of that name in screen pixels, when it lies on screen.
    static std::optional<glm::vec3> FindOnScreen(std::string_view objectName);
    static bool IsOnScreen(glm::vec3 screenPoint);
    // Whether the topmost UI target at the point belongs to something other than the object.
    static bool IsCovered(const Engine::SceneObject& object, glm::vec2 screen);

private:
    static Engine::Task<> WaitForTarget(TutorialStep* step, Locator locate, Engine::CancellationToken token);

    bool _waiting = false;
    Engine::CancellationSource _wait;
};

}  // namespace Delvik::UI::Tutorial::Scripts
