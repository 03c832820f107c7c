/*
 * Finds the level component in a scene and lets coroutines wait until it has started.
 */
#include "Delvik/Systems/Interaction/ILevelManager.h"

#include "engine/Core/Scene.h"

#include <stdexcept>

namespace Delvik::Systems::Interaction {

ILevelManager& ILevelManager::Find(const Engine::Scene& scene) {
    auto* level = scene.FindObjectOfType<ILevelManager>();
    if (!level) throw std::runtime_error(NotFoundMessage);
    return *level;
}

Engine::Task<bool> ILevelManager::WaitInitialized(Engine::Handle<ILevelManager> level) {
    // A destroyed level must end the wait too, or the waiting routine would never resume.
    auto ready = Engine::WaitUntil([level] { return !level || level->IsInitialized(); });
    co_await ready;
    co_return static_cast<bool>(level);
}

}  // namespace Delvik::Systems::Interaction
