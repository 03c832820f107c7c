#pragma once
// The base of every instrument component. It binds itself to the instrument definition its subclass
// names, keeps a pool of instances made from the instrument's template (children of its own object,
// never destroyed before teardown), places and hides them, textures them for the current level, and
// polls each placed instance's contacts with the map's block colliders every 0.1 s of game time. What
// an instrument does to the map is the subclass's business.
#include "Delvik/Systems/Data/Models/Instrument.h"
#include "Delvik/Systems/Data/Models/InstrumentsState.h"
#include "Delvik/Systems/Interaction/ILevelManager.h"
#include "Delvik/Systems/Rendering/IMapRenderer.h"
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/Core/Task.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {
class BoxCollider;
class Rigidbody;
class SceneObject;
}  // namespace Engine

namespace Delvik::Systems::Instruments {

class BaseInstrument : public Engine::Component {
public:
    using InstanceHandle = Engine::Handle<Engine::SceneObject>;

    static constexpr float ContactInterval = 0.1f;
    static constexpr int ContactBufferSize = 5;
    // Below the instance's collider, so that an instance resting on a block reaches it.
    static constexpr glm::vec3 ProbeOffset{0.0f, -0.5f, 0.0f};

    const std::shared_ptr<const Data::Models::Instrument>& Instrument() const { return _instrument; }
    // Unset until the first setup.
    const std::shared_ptr<const Data::Models::InstrumentState>& InstrumentState() const {
        return _instrumentState;
    }
    bool IsInstrumentActive() const { return !_activeInstruments.empty(); }
    // Every instance made so far, in order of creation, and those shown now, in order of placing.
    const std::vector<InstanceHandle>& InstrumentObjects() const { return _instrumentObjects; }
    const std::vector<InstanceHandle>& ActiveInstruments() const { return _activeInstruments; }
    bool IsPolling(const Engine::SceneObject& instance) const;

    // The definition's id: "pickaxe", "shovel", "anvil", "tnt" or "stickman".
    virtual std::string_view InstrumentId() const = 0;

protected:
    // Once per new instance, after it has been hidden and textured.
    virtual void OnNewInstrumentInstance(Engine::SceneObject& go) = 0;
    // At the end of every setup.
    virtual void OnInstrumentUpdated() = 0;
    // Once, when the definition is bound and before the first setup (InstrumentState is still unset).
    virtual void OnInstrumentInitialized() = 0;
    // Last, when the component is destroyed with its level still there.
    virtual void OnInstrumentDestroyed() = 0;
    // A placed instance touches the block of this cell.
    virtual void OnCollideBlock(int depth, int x, int y, Engine::SceneObject& instrumentInstance) = 0;

    // The level found at start-up; tests false before and once it is gone.
    const Engine::Handle<Interaction::ILevelManager>& LevelManager() const { return _levelManager; }

    // Takes the first hidden instance, or makes one, puts it at the world position, shows it and, when
    // asked, polls its contacts (the first pass runs before this returns). Empty when the template is
    // missing.
    InstanceHandle SpawnInstrumentAt(float x, float y, float z, bool checkCollides);
    // Hides a shown instance and stops its contact polling; anything else is ignored.
    void HideInstrument(Engine::SceneObject* instrumentObject);
    void HideAllInstruments();
    bool IsInstrumentAvailable() const;
    // The current level's value; 0 before the first setup.
    float GetCurrentInstrumentValue() const;
    // The named perk's value at its current level; 0 (logged once) for a perk the definition or the
    // saved state does not have.
    float GetCurrentPerkValue(std::string_view perkId) const;

    // Map keys for instances: stable for the instance's life, never reused while it lives.
    static std::uint64_t Key(const Engine::SceneObject& instance);
    // Where the main camera shows the centre of the block of this cell; none without a camera.
    static std::optional<glm::vec3> BlockScreenPoint(int depth, int x, int y);

    void Start() final;
    void OnDestroy() final;

private:
    static Engine::Task<> Initialize(Engine::Handle<BaseInstrument> self);
    static Engine::Task<> CheckCollides(Engine::Handle<BaseInstrument> self, InstanceHandle instance,
                                        Engine::Handle<Engine::BoxCollider> collider);
    void SetupInstruments();
    InstanceHandle CreateInstrumentInstance();
    void UpdateInstrument(Engine::SceneObject& go);
    void ClearAllInstruments();
    void StartCheckCollides(Engine::SceneObject& instrumentObject);
    void StopCheckCollides(std::uint64_t key);

    Engine::Handle<Interaction::ILevelManager> _levelManager;
    std::shared_ptr<const Data::Models::Instrument> _instrument;
    std::shared_ptr<const Data::Models::InstrumentState> _instrumentState;
    std::vector<InstanceHandle> _instrumentObjects;
    std::vector<InstanceHandle> _activeInstruments;
    Engine::Handle<Rendering::IMapRenderer> _mapRenderer;
    struct ContactRoutine {
        std::uint64_t serial = 0;
        Engine::RoutineHandle routine;
    };
    std::unordered_map<std::uint64_t, ContactRoutine> _checkCollidesCoroutines;
    std::uint64_t _routineSerial = 0;
    std::unordered_map<std::uint64_t, Engine::Handle<Engine::BoxCollider>> _colliders;
    std::unordered_map<std::uint64_t, Engine::Handle<Engine::Rigidbody>> _rigidbodies;
    Engine::ScopedSubscription _stateSubscription;
    bool _missingTemplateLogged = false;
    mutable std::set<std::string, std::less<>> _missingPerksLogged;
};

}  // namespace Delvik::Systems::Instruments
